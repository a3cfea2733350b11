#pragma once
// UtilLum: the command bar the card, the list, the filtered grid and the data forms host. It
// draws keyed items (an icon, a caption, an optional badge and attention dot) in a row, a column
// or as flowing titles, in one of five colour styles, and reports the tag of the item chosen by
// pointer or function key through its `click` signal.
//
// The items are painted by the control itself: each item keeps the five elements the bar was
// designed with (item box, icon box, caption, badge, active bar) as plain records that the
// layout places in twips and paintEvent draws, instead of five child widgets per item.
//
// The form look reaches this control by name at run time (class name "UtilLum", dynamic
// property "tvKind" = "UtilLum"): it sets the property "Theme" and calls the invokable
// "ApplyColorStyle"(int).
#include "controls/propertybag.h"
#include <QHash>
#include <QSet>
#include <QImage>
#include <QPixmap>
#include <QVariant>
#include <QVector>
#include <QWidget>

class UtilLum : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QVariant NuevoEnabled READ NuevoEnabled WRITE setNuevoEnabled)
    Q_PROPERTY(QVariant NuevoVisible READ NuevoVisible WRITE setNuevoVisible)
    Q_PROPERTY(QVariant BorrarEnabled READ BorrarEnabled WRITE setBorrarEnabled)
    Q_PROPERTY(QVariant BorrarVisible READ BorrarVisible WRITE setBorrarVisible)
    Q_PROPERTY(QVariant ReporteEnabled READ ReporteEnabled WRITE setReporteEnabled)
    Q_PROPERTY(QVariant ReporteVisible READ ReporteVisible WRITE setReporteVisible)
    Q_PROPERTY(QVariant ConsultaEnabled READ ConsultaEnabled WRITE setConsultaEnabled)
    Q_PROPERTY(QVariant ConsultaVisible READ ConsultaVisible WRITE setConsultaVisible)
    Q_PROPERTY(QVariant consultarEnabled READ consultarEnabled WRITE setConsultarEnabled)
    Q_PROPERTY(QVariant consultarVisible READ consultarVisible WRITE setConsultarVisible)
    Q_PROPERTY(QVariant PlanillaEnabled READ PlanillaEnabled WRITE setPlanillaEnabled)
    Q_PROPERTY(QVariant PlanillaVisible READ PlanillaVisible WRITE setPlanillaVisible)
    Q_PROPERTY(QVariant CancelarEnabled READ CancelarEnabled WRITE setCancelarEnabled)
    Q_PROPERTY(QVariant CancelarVisible READ CancelarVisible WRITE setCancelarVisible)
    Q_PROPERTY(QVariant GrabarEnabled READ GrabarEnabled WRITE setGrabarEnabled)
    Q_PROPERTY(QVariant GrabarVisible READ GrabarVisible WRITE setGrabarVisible)
    Q_PROPERTY(QVariant CerrarEnabled READ CerrarEnabled WRITE setCerrarEnabled)
    Q_PROPERTY(QVariant CerrarVisible READ CerrarVisible WRITE setCerrarVisible)
    Q_PROPERTY(QVariant ClienteEnabled READ ClienteEnabled WRITE setClienteEnabled)
    Q_PROPERTY(QVariant ClienteVisible READ ClienteVisible WRITE setClienteVisible)
    Q_PROPERTY(QVariant PedidoEnabled READ PedidoEnabled WRITE setPedidoEnabled)
    Q_PROPERTY(QVariant PedidoVisible READ PedidoVisible WRITE setPedidoVisible)
    Q_PROPERTY(QVariant RemitoEnabled READ RemitoEnabled WRITE setRemitoEnabled)
    Q_PROPERTY(QVariant RemitoVisible READ RemitoVisible WRITE setRemitoVisible)
    Q_PROPERTY(QVariant CajeroEnabled READ CajeroEnabled WRITE setCajeroEnabled)
    Q_PROPERTY(QVariant CajeroVisible READ CajeroVisible WRITE setCajeroVisible)
    Q_PROPERTY(QVariant CajaEnabled READ CajaEnabled WRITE setCajaEnabled)
    Q_PROPERTY(QVariant CajaVisible READ CajaVisible WRITE setCajaVisible)
    Q_PROPERTY(QVariant UnidadNegocioEnabled READ UnidadNegocioEnabled WRITE setUnidadNegocioEnabled)
    Q_PROPERTY(QVariant UnidadNegocioVisible READ UnidadNegocioVisible WRITE setUnidadNegocioVisible)
    Q_PROPERTY(QVariant ImportarEnabled READ ImportarEnabled WRITE setImportarEnabled)
    Q_PROPERTY(QVariant ImportarVisible READ ImportarVisible WRITE setImportarVisible)
    Q_PROPERTY(QVariant ProcesarIAEnabled READ ProcesarIAEnabled WRITE setProcesarIAEnabled)
    Q_PROPERTY(QVariant ProcesarIAVisible READ ProcesarIAVisible WRITE setProcesarIAVisible)
    Q_PROPERTY(QVariant PantallaEnabled READ PantallaEnabled WRITE setPantallaEnabled)
    Q_PROPERTY(QVariant PantallaVisible READ PantallaVisible WRITE setPantallaVisible)
    Q_PROPERTY(QVariant ImpresoraEnabled READ ImpresoraEnabled WRITE setImpresoraEnabled)
    Q_PROPERTY(QVariant ImpresoraVisible READ ImpresoraVisible WRITE setImpresoraVisible)
    Q_PROPERTY(QVariant CompartirEnabled READ CompartirEnabled WRITE setCompartirEnabled)
    Q_PROPERTY(QVariant CompartirVisible READ CompartirVisible WRITE setCompartirVisible)
    Q_PROPERTY(QVariant AjustesEnabled READ AjustesEnabled WRITE setAjustesEnabled)
    Q_PROPERTY(QVariant AjustesVisible READ AjustesVisible WRITE setAjustesVisible)
    Q_PROPERTY(QVariant CambiarEnabled READ CambiarEnabled WRITE setCambiarEnabled)
    Q_PROPERTY(QVariant CambiarVisible READ CambiarVisible WRITE setCambiarVisible)
    Q_PROPERTY(QVariant ChangeEnabled READ ChangeEnabled WRITE setChangeEnabled)
    Q_PROPERTY(QVariant ChangeVisible READ ChangeVisible WRITE setChangeVisible)
    Q_PROPERTY(QVariant CausEnabled READ CausEnabled WRITE setCausEnabled)
    Q_PROPERTY(QVariant CausVisible READ CausVisible WRITE setCausVisible)
    Q_PROPERTY(bool ImpresoraCheckable READ ImpresoraCheckable WRITE setImpresoraCheckable)
    Q_PROPERTY(bool ImpresoraChecked READ ImpresoraChecked WRITE setImpresoraChecked)
    Q_PROPERTY(bool CompartirCheckable READ CompartirCheckable WRITE setCompartirCheckable)
    Q_PROPERTY(bool CompartirChecked READ CompartirChecked WRITE setCompartirChecked)
    Q_PROPERTY(double GroupGap READ GroupGap WRITE setGroupGap)
    Q_PROPERTY(QString GroupBreakAfterTag READ GroupBreakAfterTag WRITE setGroupBreakAfterTag)
    Q_PROPERTY(QString GroupBreakTag READ GroupBreakTag WRITE setGroupBreakTag)
    Q_PROPERTY(bool SoloTitulo READ SoloTitulo WRITE setSoloTitulo)
    Q_PROPERTY(bool ShowCaptions READ ShowCaptions WRITE setShowCaptions)
    Q_PROPERTY(bool MostrarTitulo READ MostrarTitulo WRITE setMostrarTitulo)
    Q_PROPERTY(QVariant ConTitulo READ ConTitulo WRITE setConTitulo)
    Q_PROPERTY(bool Horizontal READ Horizontal WRITE setHorizontal)
    Q_PROPERTY(bool ModoHorizontal READ ModoHorizontal WRITE setModoHorizontal)
    Q_PROPERTY(bool AutoOrientacion READ AutoOrientacion WRITE setAutoOrientacion)
    Q_PROPERTY(QVariant Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(double ItemHeight READ ItemHeight WRITE setItemHeight)
    Q_PROPERTY(double ItemGap READ ItemGap WRITE setItemGap)
    Q_PROPERTY(double TopOffset READ TopOffset WRITE setTopOffset)
    Q_PROPERTY(double TopBotones READ TopBotones WRITE setTopBotones)
    Q_PROPERTY(double ButtonGap READ ButtonGap WRITE setButtonGap)
    Q_PROPERTY(double HorizontalStartPad READ HorizontalStartPad WRITE setHorizontalStartPad)
    Q_PROPERTY(double HorizontalGap READ HorizontalGap WRITE setHorizontalGap)
    Q_PROPERTY(double SeparacionBotones READ SeparacionBotones WRITE setSeparacionBotones)
    Q_PROPERTY(double IconSize READ IconSize WRITE setIconSize)
    Q_PROPERTY(int IconPx READ IconPx WRITE setIconPx)
    Q_PROPERTY(int TamanoIcono READ TamanoIcono WRITE setTamanoIcono)
    Q_PROPERTY(QString ImageFolder READ ImageFolder WRITE setImageFolder)
    Q_PROPERTY(bool DebugMode READ DebugMode WRITE setDebugMode)
    Q_PROPERTY(QString ContextUserName READ ContextUserName WRITE setContextUserName)
    Q_PROPERTY(QString ContextDbName READ ContextDbName WRITE setContextDbName)
    Q_PROPERTY(bool EstiloVSCode READ EstiloVSCode WRITE setEstiloVSCode)
    Q_PROPERTY(int Estilo READ Estilo WRITE setEstilo)
    Q_PROPERTY(int Theme READ Theme WRITE setTheme)
    Q_PROPERTY(int NormalBackColor READ NormalBackColor WRITE setNormalBackColor)
    Q_PROPERTY(int ActiveBackColor READ ActiveBackColor WRITE setActiveBackColor)
    Q_PROPERTY(int ActiveBarColor READ ActiveBarColor WRITE setActiveBarColor)

public:
    explicit UtilLum(QWidget* parent = nullptr);
    ~UtilLum() override;

    // --- Life events of the control (the host calls the first three) -------------------------
    // A bar newly placed on a window: the designer's defaults and the standard items.
    void InitProperties();
    // The host's saved values for this bar (an empty bag gives the saved defaults). Every window
    // that hosts a bar calls this once after creating it.
    void ReadProperties(const tv::PropertyBag& PropBag);
    // The bar's values as a host keeps them.
    void WriteProperties(tv::PropertyBag& PropBag);

    // --- Items --------------------------------------------------------------------------------
    Q_INVOKABLE void ApplyColorStyle(int nStyle);
    Q_INVOKABLE void AplicarEstiloVSCode(bool MostrarTitulos = true, int TamIconoPx = 32);
    Q_INVOKABLE void LoadDefaultItems();
    Q_INVOKABLE void LoadDefaultItemsReportes();
    Q_INVOKABLE void ClearItems();
    Q_INVOKABLE bool AddItem(const QString& BTag, const QString& BCaption, const QString& BToolTip = QString(),
                             bool bCheckable = false);
    // Accepted for the hosts' sake; icons come from the image folder only.
    Q_INVOKABLE bool SetItemIcon(const QString& BTag, const QString& zFile);
    Q_INVOKABLE void SetItemBadge(const QString& BTag, int nCount);
    Q_INVOKABLE void SetItemAttention(const QString& BTag, bool bAttention, int nColor = -1);
    Q_INVOKABLE bool ItemAttention(const QString& BTag);
    Q_INVOKABLE void SetItemAviso(const QString& BTag, bool bAviso, int nColor = -1);
    Q_INVOKABLE bool ItemAviso(const QString& BTag);
    Q_INVOKABLE void SetItemVisible(const QString& BTag, bool bVisible);
    Q_INVOKABLE bool ItemVisible(const QString& BTag);
    Q_INVOKABLE void SetItemEnabled(const QString& BTag, bool bEnabled);
    Q_INVOKABLE bool ItemEnabled(const QString& BTag);
    Q_INVOKABLE void SetActive(const QString& BTag);
    // A key of the host window: Escape, F2 to F6 and F10 (Windows key codes 27, 113-117, 121, or
    // the Qt keys) raise `click` for their item when it is visible and enabled.
    Q_INVOKABLE void KeyAnalisis(int KeyCode);
    Q_INVOKABLE void LoadVSCodeSample();
    Q_INVOKABLE void LoadIconsFromFolder(const QString& zFolder);
    Q_INVOKABLE void RefreshIcons();
    Q_INVOKABLE void SetItemCheckable(const QString& BTag, bool bCheckable);
    Q_INVOKABLE bool ItemCheckable(const QString& BTag);
    Q_INVOKABLE void SetItemChecked(const QString& BTag, bool bChecked);
    Q_INVOKABLE bool ItemChecked(const QString& BTag);
    Q_INVOKABLE void ActualizarBotones();
    // The width of every item, in twips, for bars whose captions are longer than the standard ones.
    void setAnchoItem(double twips);

    // --- Per-item pairs (read or switch the standard item of that name) ----------------------
    QVariant NuevoEnabled();
    void setNuevoEnabled(const QVariant& v);
    QVariant NuevoVisible();
    void setNuevoVisible(const QVariant& v);
    QVariant BorrarEnabled();
    void setBorrarEnabled(const QVariant& v);
    QVariant BorrarVisible();
    void setBorrarVisible(const QVariant& v);
    QVariant ReporteEnabled();
    void setReporteEnabled(const QVariant& v);
    QVariant ReporteVisible();
    void setReporteVisible(const QVariant& v);
    QVariant ConsultaEnabled();
    void setConsultaEnabled(const QVariant& v);
    QVariant ConsultaVisible();
    void setConsultaVisible(const QVariant& v);
    QVariant consultarEnabled();
    void setConsultarEnabled(const QVariant& v);
    QVariant consultarVisible();
    void setConsultarVisible(const QVariant& v);
    QVariant PlanillaEnabled();
    void setPlanillaEnabled(const QVariant& v);
    QVariant PlanillaVisible();
    void setPlanillaVisible(const QVariant& v);
    QVariant CancelarEnabled();
    void setCancelarEnabled(const QVariant& v);
    QVariant CancelarVisible();
    void setCancelarVisible(const QVariant& v);
    QVariant GrabarEnabled();
    void setGrabarEnabled(const QVariant& v);
    QVariant GrabarVisible();
    void setGrabarVisible(const QVariant& v);
    QVariant CerrarEnabled();
    void setCerrarEnabled(const QVariant& v);
    QVariant CerrarVisible();
    void setCerrarVisible(const QVariant& v);
    QVariant ClienteEnabled();
    void setClienteEnabled(const QVariant& v);
    QVariant ClienteVisible();
    void setClienteVisible(const QVariant& v);
    QVariant PedidoEnabled();
    void setPedidoEnabled(const QVariant& v);
    QVariant PedidoVisible();
    void setPedidoVisible(const QVariant& v);
    QVariant RemitoEnabled();
    void setRemitoEnabled(const QVariant& v);
    QVariant RemitoVisible();
    void setRemitoVisible(const QVariant& v);
    QVariant CajeroEnabled();
    void setCajeroEnabled(const QVariant& v);
    QVariant CajeroVisible();
    void setCajeroVisible(const QVariant& v);
    QVariant CajaEnabled();
    void setCajaEnabled(const QVariant& v);
    QVariant CajaVisible();
    void setCajaVisible(const QVariant& v);
    QVariant UnidadNegocioEnabled();
    void setUnidadNegocioEnabled(const QVariant& v);
    QVariant UnidadNegocioVisible();
    void setUnidadNegocioVisible(const QVariant& v);
    QVariant ImportarEnabled();
    void setImportarEnabled(const QVariant& v);
    QVariant ImportarVisible();
    void setImportarVisible(const QVariant& v);
    QVariant ProcesarIAEnabled();
    void setProcesarIAEnabled(const QVariant& v);
    QVariant ProcesarIAVisible();
    void setProcesarIAVisible(const QVariant& v);
    QVariant PantallaEnabled();
    void setPantallaEnabled(const QVariant& v);
    QVariant PantallaVisible();
    void setPantallaVisible(const QVariant& v);
    QVariant ImpresoraEnabled();
    void setImpresoraEnabled(const QVariant& v);
    QVariant ImpresoraVisible();
    void setImpresoraVisible(const QVariant& v);
    QVariant CompartirEnabled();
    void setCompartirEnabled(const QVariant& v);
    QVariant CompartirVisible();
    void setCompartirVisible(const QVariant& v);
    QVariant AjustesEnabled();
    void setAjustesEnabled(const QVariant& v);
    QVariant AjustesVisible();
    void setAjustesVisible(const QVariant& v);
    QVariant CambiarEnabled();
    void setCambiarEnabled(const QVariant& v);
    QVariant CambiarVisible();
    void setCambiarVisible(const QVariant& v);
    QVariant ChangeEnabled();
    void setChangeEnabled(const QVariant& v);
    QVariant ChangeVisible();
    void setChangeVisible(const QVariant& v);
    QVariant CausEnabled();
    void setCausEnabled(const QVariant& v);
    QVariant CausVisible();
    void setCausVisible(const QVariant& v);
    // --- Properties ---------------------------------------------------------------------------
    bool ImpresoraCheckable() const { return m_ImpresoraCheckable; }
    void setImpresoraCheckable(bool v);
    bool ImpresoraChecked() const { return m_ImpresoraChecked; }
    void setImpresoraChecked(bool v);
    bool CompartirCheckable() const { return m_CompartirCheckable; }
    void setCompartirCheckable(bool v);
    bool CompartirChecked() const { return m_CompartirChecked; }
    void setCompartirChecked(bool v);
    double GroupGap() const { return m_GroupGap; }
    void setGroupGap(double v);
    QString GroupBreakAfterTag() const { return m_GroupBreakAfterTag; }
    void setGroupBreakAfterTag(const QString& v);
    QString GroupBreakTag() const { return m_GroupBreakAfterTag; }
    void setGroupBreakTag(const QString& v);
    bool SoloTitulo() const { return m_SoloTitulo; }
    void setSoloTitulo(bool v);
    bool ShowCaptions() const { return m_ShowCaptions; }
    void setShowCaptions(bool v);
    bool MostrarTitulo() const { return m_ShowCaptions; }
    void setMostrarTitulo(bool v);
    QVariant ConTitulo() const { return m_ShowCaptions; }
    void setConTitulo(const QVariant& v);
    bool Horizontal() const { return m_Horizontal; }
    void setHorizontal(bool v);
    bool ModoHorizontal() const { return m_Horizontal; }
    void setModoHorizontal(bool v);
    bool AutoOrientacion() const { return m_AutoOrientacion; }
    void setAutoOrientacion(bool v);
    // The bar's own enabled state: False stops pointer clicks and hover and draws every item
    // disabled; the function keys still work. (QWidget's own enabled state is not touched.)
    QVariant Enabled() const { return mBarEnabled; }
    void setEnabled(const QVariant& v);
    double ItemHeight() const { return m_ItemHeight; }
    void setItemHeight(double v);
    double ItemGap() const { return m_ItemGap; }
    void setItemGap(double v);
    double TopOffset() const { return m_TopOffset; }
    void setTopOffset(double v);
    double TopBotones() const { return m_TopOffset; }
    void setTopBotones(double v);
    double ButtonGap() const { return m_ItemGap; }
    void setButtonGap(double v);
    double HorizontalStartPad() const { return m_HorizontalStartPad; }
    void setHorizontalStartPad(double v);
    double HorizontalGap() const { return m_HorizontalGap; }
    void setHorizontalGap(double v);
    double SeparacionBotones() const { return m_ItemGap; }
    void setSeparacionBotones(double v);
    double IconSize() const { return m_IconSize; }
    void setIconSize(double v);
    int IconPx() const { return m_IconPx; }
    void setIconPx(int v);
    int TamanoIcono() const { return m_IconPx; }
    void setTamanoIcono(int v);
    QString ImageFolder() const { return m_ImageFolder; }
    void setImageFolder(const QString& v);
    bool DebugMode() const { return m_DebugMode; }
    void setDebugMode(bool v);
    QString ContextUserName() const { return m_ContextUserName; }
    void setContextUserName(const QString& v);
    QString ContextDbName() const { return m_ContextDbName; }
    void setContextDbName(const QString& v);
    bool EstiloVSCode() const { return mEstiloVSCode; }
    void setEstiloVSCode(bool v);
    int Estilo() const { return mStyle; }
    void setEstilo(int v);
    int Theme() const { return mStyle; }
    // The value is not used: the style the suite INI gives the user is applied again.
    void setTheme(int v);
    int NormalBackColor() const { return m_NormalBackColor; }
    void setNormalBackColor(int v);
    int ActiveBackColor() const { return m_ActiveBackColor; }
    void setActiveBackColor(int v);
    int ActiveBarColor() const { return m_ActiveBarColor; }
    void setActiveBarColor(int v);

    QSize sizeHint() const override;
    // Title-only mode: the narrowest width, in pixels, at which the shown items flow into at most
    // `filas` rows (a host sizes a bar of captions with it, so that none is cut).
    int AnchoParaFilas(int filas) const;

signals:
    // An available item was chosen (pointer or function key): its tag in upper case.
    void click(QString BTag);
    // A checkable item was clicked: its caption and the new checked state (before `click`).
    void CheckClick(QString BTag, bool Checked);
    // A saved property was assigned (the host marks its stored values as changed).
    void PropertyChanged(QString PropertyName);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend struct UtilLumProbe; // the tests' window into the layout and the item store

    // One drawing kept by a picture box until it is cleared (its back colour set or Cls).
    struct Dibujo {
        enum Tipo { Imagen, Relleno, Contorno, Linea, Circulo } tipo = Relleno;
        QRectF r; // twips inside the box (pixels for Imagen)
        QImage imagen;
        int color = 0;
    };
    // A picture box: the item box and the icon box of each item.
    struct Caja {
        double Left = 0, Top = 0, Width = 0, Height = 0;
        bool Visible = false, Enabled = true, Borde = false;
        int BackColor = 0x343434;
        QString Tag, ToolTipText;
        QPixmap Picture;
        QVector<Dibujo> dibujos;
        int z = 0;
        void setBackColor(int c) {
            BackColor = c;
            dibujos.clear();
        }
        void Cls() { dibujos.clear(); }
    };
    // A label: the caption, the badge and the active bar of each item.
    struct Etiqueta {
        double Left = 0, Top = 0, Width = 0, Height = 0;
        bool Visible = false, Enabled = true, Opaca = false, WordWrap = false, AutoSize = false;
        QString Caption, ToolTipText;
        int BackColor = 0, ForeColor = 0, Alignment = 2; // 0 left, 1 right, 2 centre
        QString FontName = QStringLiteral("Segoe UI");
        double FontSize = 9;
        bool Bold = false, Italic = false, Underline = false;
        int z = 0;
    };
    enum class Arreglo { PicItem, ImgIcon, LblText, LblBadge, LblBar };

    // Item store.
    int BuscarIndiceItem(const QString& tag) const;
    bool ItemDisponible(const QString& tag) const;
    void ResolverIconosItem(int i);
    void ResolverArchivosItem(int i, const QString& folder);
    void ResolverIconosSet();
    void AsegurarCapacidad(int n);
    void LimpiarItem(int i);
    bool CheckableDeIndice(int i) const;
    bool CheckedDeIndice(int i) const;
    void FijarCheckedDeIndice(int i, bool value);
    // Default sets and aliases.
    void AgregarItemDefecto(const QString& tag, const QString& caption, const QString& tooltip);
    static bool EsItemEstandar(const QString& tag);
    static int IndiceIconoBase(const QString& tag);
    void CapturarIconosBase();
    void AsignarIconoBase(int i, const QString& tag);
    // Properties.
    void AsegurarItemsPorDefecto();
    QVariant LeerEnabledItem(const QString& tag);
    void FijarEnabledItem(const QString& tag, const QVariant& v, const QString& propiedad);
    QVariant LeerVisibleItem(const QString& tag);
    void FijarVisibleItem(const QString& tag, const QVariant& v, const QString& propiedad);
    void LeerEstadoItem(const tv::PropertyBag& PropBag, const QString& word, const QString& tag);
    void GrabarEstadoItem(tv::PropertyBag& PropBag, const QString& word, const QString& tag);
    void LeerEstadosItems(const tv::PropertyBag& PropBag);
    void GrabarEstadosItems(tv::PropertyBag& PropBag);
    void ExitFocus();
    short EstiloDesdeIni() const;
    static short NormalizarEstilo(int n);
    void Notificar(const QString& name) { emit PropertyChanged(name); }
    // Colours and fonts.
    static int LimitarByte(int v);
public:
    // Changes between these two lay the bar out once, at the end (a host setting up a bar
    // property by property). They nest.
    void IniciarActualizacion();
    void TerminarActualizacion();
    static int AjustarColor(int colour, int delta);
    static bool EsColorClaro(int colour);
private:
    int ColorBaseEstilo() const;
    int ColorActivoEstilo() const;
    int ColorFondoEfectivo() const;
    int ColorActivoEfectivo() const;
    int ColorFranja() const;
    void AplicarFuente();
    // Layout.
    void Redisponer();
    void DibujarItem(int i);
    void DisponerSoloTitulo();
    double AnchoTituloItem(int i) const;
    void DisponerTituloItem(int i);
    QString AjustarTextoAncho(int i, const QString& text, double maxWidth) const;
    void CargarElementosItem(int n);
    double PixelesATwips(double px) const;
    int TwipsAPixeles(double twips) const;
    // The same at a resolution already read (TwipsPorPixel), for several sizes in a row.
    static int TwipsAPixeles(double twips, double twipsPorPixel);
    double TwipsPorPixel() const;
    double AnchoInterno() const;
    double AltoInterno() const;
    double AnchoTexto(const Etiqueta& fuente, const QString& text) const;
    double AltoTexto(const Etiqueta& fuente, const QString& text) const;
    void AlFrente(Caja& c) { c.z = ++mZ; }
    void AlFrente(Etiqueta& e) { e.z = ++mZ; }
    // Drawing and pointer.
    void AplicarAspectoItem(int i);
    void DibujarCasilla(int i, int back);
    void DibujarPuntoAviso(int i, int back);
    void RefrescarItem(int i);
    void FijarHover(int i);
    void PulsarItem(int i);
    int ContarItemsVisibles() const;
    bool ItemTieneIcono(int i) const;
    Caja& CajaDestino(int i);
    bool ElementoEn(const QPointF& pixel, Arreglo* arreglo, int* indice) const;
    // Icons.
    QString CarpetaImagenesEfectiva() const;
    QString ArchivoIconoNormal(const QString& folder, const QString& TAG);
    QString ArchivoIconoVariante(const QString& folder, const QString& TAG, const QString& suffix);
    void CargarIconoItem(int i);
    void MostrarIconoBase(int i);
    QString ArchivoIconoSegunEstado(int i) const;
    QPixmap CargarImagen(const QString& file) const;
    QPixmap CargarPngComoImagen(const QString& file) const;
    const QString& ClaveArchivo(const QString& file);
    bool ExisteArchivoCache(const QString& file);
    bool IniciarGdiPlus();
    bool TamanoImagenCache(const QString& file, int& width, int& height);
    QImage BitmapEscaladoCache(const QString& file, int width, int height);
    void LiberarRecursosIconos();
    static QString NormalizarCarpeta(const QString& text);
    static bool CarpetaExiste(const QString& folder);
    QString CarpetaModuloHost() const;
    void PintarIconoItem(int i);
    bool PintarPngItem(int i, const QString& f, double width, double height);

    // Per-item state (indices 0..mCapacity; items are 0..mCount - 1).
    QVector<QString> mTag, mCaption, mToolTip, mIconFile, mIconOverFile, mIconDisFile;
    QVector<bool> mVisible, mEnabled, mAttention, mCheckable, mChecked, mHasOwnIcon;
    QVector<int> mBadge, mAttentionColor;
    QVector<QPixmap> mIconPicture;
    // Control-level state.
    int mCount = 0, mCapacity = 0, mLoadedMax = 0, mActiveIndex = -1, mHoverIndex = -1;
    bool mBarEnabled = true;
    int mStyle = 2;
    bool mEstiloVSCode = false;
    int mUpdateDepth = 0;
    bool mLayoutPending = false;
    // Items of a default set whose icons wait for the end of the update they were set in (a host
    // that replaces the set in the same update never has them read from disk).
    QSet<int> mIconosPendientes;
    double mBaseFontSize = 0;
    int mBaseAlignment = 0;
    QVector<QPixmap> mBasePictures;
    bool mBaseCaptured = false;
    int mGdipToken = 0;
    // By the file's name in lower case (and the size it is scaled to), made in one string kept
    // between look-ups (ClaveArchivo): an item is drawn again on every change of its state.
    QHash<std::pair<QString, std::pair<int, int>>, QImage> mScaledCache;
    QHash<QString, bool> mFileExistsCache;
    QHash<QString, QSize> mImageSizeCache;
    QString mClaveArchivo;
    // Text measures in pixels by font, device resolution and text: an item is drawn again on
    // every change of its state, and measuring shapes the text anew each time.
    struct ClaveMedida {
        QString fuente, texto;
        double tamano = 0;
        int estilo = 0, dpi = 0; // bold, italic, underline and height asked: one bit each
        bool operator==(const ClaveMedida&) const = default;
    };
    friend size_t qHash(const ClaveMedida& k, size_t seed) noexcept {
        return qHashMulti(seed, k.fuente, k.texto, k.tamano, k.estilo, k.dpi);
    }
    mutable QHash<ClaveMedida, double> mMedidas;
    double MedidaTexto(const Etiqueta& e, const QString& text, bool alto) const;
    // The device's resolution, read once while an item is drawn (DibujarItem): drawing an item
    // (its text, icon and marks, again on every change of its state) asks for it several times,
    // and each reading walks up to the window's screen; nothing in between can move the window.
    // 0 while not drawing or not read yet.
    mutable int mDpiDibujoX = 0, mDpiDibujoY = 0;
    int mDibujando = 0;
    int ResolucionX() const;
    int ResolucionY() const;
    // Stored properties.
    bool m_ShowCaptions = true, m_SoloTitulo = false, m_Horizontal = false, m_AutoOrientacion = true;
    double m_ItemHeight = 520, m_ItemGap = 0, m_TopOffset = 10, m_HorizontalStartPad = 120, m_HorizontalGap = 120, m_GroupGap = 0,
           m_IconSize = 630;
    QString m_GroupBreakAfterTag, m_ImageFolder, m_ContextUserName, m_ContextDbName;
    int m_IconPx = 42;
    bool m_DebugMode = false;
    int m_NormalBackColor = 0x343434, m_ActiveBackColor = 0x4A4A4A, m_ActiveBarColor = 0xFFFFFF;
    bool m_ImpresoraCheckable = true, m_ImpresoraChecked = false, m_CompartirCheckable = false, m_CompartirChecked = false;
    // Visual elements (0..mLoadedMax).
    QVector<Caja> PicItem, ImgIcon;
    QVector<Etiqueta> LblText, LblBadge, LblBar;
    int mBackColor = 0x343434; // the control's own back colour
    int mZ = 0;                // stacking counter: a larger z is drawn later (in front)
    int mLayouts = 0;          // full layouts run (the tests count them)
    int mPressIndex = -1;
};
