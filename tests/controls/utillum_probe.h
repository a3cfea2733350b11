/*
 * Static forwarders that let a test read the values a UtilLum holds for each item and call its
 * routines directly. The struct keeps no state, so every result describes the toolbar passed in,
 * at the moment of the call. Functions that take a const reference only look; those that take a
 * plain reference act on the toolbar and can change what later reads return.
 */
#pragma once
// The tests' window into the toolbar: item rectangles in twips, the element records and the
// routines the item store and the layout share.
#include "controls/toolbar/utillum.h"
#include <QRectF>

struct UtilLumProbe {
    // Builds a new rectangle from the box's current numbers, so a result kept from before a layout
    // does not follow the box; ask again after each change. The index goes through at(), so it
    // must be that of an existing entry.
    static QRectF caja(const UtilLum& b, int i) {
        const auto& p = b.PicItem.at(i);
        return QRectF(p.Left, p.Top, p.Width, p.Height);
    }
    static bool cajaVisible(const UtilLum& b, int i) { return b.PicItem.at(i).Visible; }
    static QRectF titulo(const UtilLum& b, int i) {
        const auto& t = b.LblText.at(i);
        return QRectF(t.Left, t.Top, t.Width, t.Height);
    }
    static QString textoTitulo(const UtilLum& b, int i) { return b.LblText.at(i).Caption; }
    static bool tituloVisible(const UtilLum& b, int i) { return b.LblText.at(i).Visible; }
    static int colorCaja(const UtilLum& b, int i) { return b.PicItem.at(i).BackColor; }
    static int colorTitulo(const UtilLum& b, int i) { return b.LblText.at(i).ForeColor; }
    // The icon drawn into item i's icon box: its rectangle in pixels inside the box.
    static QRectF iconoDibujado(const UtilLum& b, int i) {
        // The first image in drawing order wins and other kinds of drawing are passed over. With
        // no image at all the result is a null rectangle, which a test can tell from a drawn icon.
        for (const auto& d : b.ImgIcon.at(i).dibujos)
            if (d.tipo == UtilLum::Dibujo::Imagen) return d.r;
        return QRectF();
    }
    static QString archivoIcono(const UtilLum& b, int i) { return b.mIconFile.at(i); }
    // Asks the toolbar's own routine for the file, where archivoIcono returns the stored name;
    // comparing both shows whether they agree.
    static QString archivoSegunEstado(const UtilLum& b, int i) { return b.ArchivoIconoSegunEstado(i); }
    static bool iconoPropio(const UtilLum& b, int i) { return b.mHasOwnIcon.at(i); }
    static int count(const UtilLum& b) { return b.mCount; }
    static int capacity(const UtilLum& b) { return b.mCapacity; }
    static QString tag(const UtilLum& b, int i) { return b.mTag.at(i); }
    static QString caption(const UtilLum& b, int i) { return b.mCaption.at(i); }
    static QString toolTip(const UtilLum& b, int i) { return b.mToolTip.at(i); }
    static bool visible(const UtilLum& b, int i) { return b.mVisible.at(i); }
    static int badge(const UtilLum& b, int i) { return b.mBadge.at(i); }
    static int attentionColor(const UtilLum& b, int i) { return b.mAttentionColor.at(i); }
    static bool checkedOwn(const UtilLum& b, int i) { return b.mChecked.at(i); }
    static int active(const UtilLum& b) { return b.mActiveIndex; }
    static int hover(const UtilLum& b) { return b.mHoverIndex; }
    // Nothing here resets this number, so compare a reading taken before an action with one taken
    // after it.
    static int layouts(const UtilLum& b) { return b.mLayouts; }
    static int indiceIconoBase(const QString& tag) { return UtilLum::IndiceIconoBase(tag); }
    static void asegurarCapacidad(UtilLum& b, int n) { b.AsegurarCapacidad(n); }
    static void iniciar(UtilLum& b) { b.IniciarActualizacion(); }
    static void terminar(UtilLum& b) { b.TerminarActualizacion(); }
    static void redisponer(UtilLum& b) { b.Redisponer(); }
    static int depth(const UtilLum& b) { return b.mUpdateDepth; }
    static void fijarHover(UtilLum& b, int i) { b.FijarHover(i); }
    static void pulsar(UtilLum& b, int i) { b.PulsarItem(i); }
    static void fijarChecked(UtilLum& b, int i, bool v) { b.FijarCheckedDeIndice(i, v); }
    static bool checkableDeIndice(const UtilLum& b, int i) { return b.CheckableDeIndice(i); }
    static QString ajustar(const UtilLum& b, int i, const QString& s, double w) { return b.AjustarTextoAncho(i, s, w); }
    static void salirFoco(UtilLum& b) { b.ExitFocus(); }
    static int fondo(const UtilLum& b) { return b.ColorFondoEfectivo(); }
};
