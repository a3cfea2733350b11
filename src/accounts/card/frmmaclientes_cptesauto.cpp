// Editing the lines of the automatic-invoicing plan on the card: leaving the amount box writes
// the line being typed into the grid, Enter in the count box (or the add picture) ends it, a
// double-click takes a line back into the boxes, the remove picture takes it out. The lines keep
// the identity of their stored rows, so the card's save updates them in place.
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/celdas_p.h"
#include "common/text/decimal.h"
#include "controls/toolbar/utillum.h"
#include "data/session.h"
#include "platform/msgbox.h"
#include "ui/fields/dll_texto.h"
#include "ui/registro/controles.h"
#include <QLineEdit>
#include <QTableWidget>

namespace tv {

namespace {

// A number as a clerk types it: a decimal comma or point, an optional sign.
bool esNumero(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.count(QLatin1Char(',')) + t.count(QLatin1Char('.')) > 1) return false;
    Decimal::Lectura r = Decimal::Lectura::Ok;
    Decimal::fromString(QString(t).replace(QLatin1Char(','), QLatin1Char('.')), &r);
    return r == Decimal::Lectura::Ok && !t.contains(QLatin1Char('e'), Qt::CaseInsensitive);
}

// An installment number or count: empty (none given) or a whole number.
bool esEnteroOVacio(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return true;
    bool ok = false;
    t.toLongLong(&ok);
    return ok;
}

} // namespace

void FrmMaClientes::imgAgregar_Click() {
    QLineEdit* malo = !esNumero(txtImporte->text())           ? txtImporte
                      : !esEnteroOVacio(TxtCuota->text())     ? TxtCuota
                      : !esEnteroOVacio(TxtTotCuotas->text()) ? TxtTotCuotas
                                                              : nullptr;
    if (malo) {
        MsgBox(QStringLiteral("Debe ingresar un valor numérico!!!"), vbInformation, QStringLiteral("Aviso al Usuario"));
        malo->setFocus();
        return;
    }
    AgregarCpteAuto();
    // The focus leaves the boxes while they still hold the line: leaving the amount box writes
    // the same line again, never an empty one.
    txtDetalle->setFocus();
    for (QLineEdit* e : {TxtCuota, TxtTotCuotas, txtDetalle, txtImporte}) e->clear();
    FilaCpteAuto = 0;
}

void FrmMaClientes::imgEliminar_Click() {
    if (FilaCpteAuto <= 0 || FilaCpteAuto >= MSFlexGrid3->rowCount()) {
        MsgBox(QStringLiteral("No seleccionó ningún item para eliminar!!!"), vbInformation, QStringLiteral("Aviso al Usuario"));
        return;
    }
    txtDetalle->setFocus();
    // The other lines move up with their stored identity.
    MSFlexGrid3->removeRow(FilaCpteAuto);
    FilaCpteAuto = 0;
    for (QLineEdit* e : {txtDetalle, txtImporte, TxtCuota, TxtTotCuotas}) e->clear();
}

void FrmMaClientes::MSFlexGrid3_DblClick() {
    const int f = MSFlexGrid3->currentRow();
    if (MSFlexGrid3->rowCount() < 2 || f < 1) return;
    QLineEdit* cajas[] = {txtDetalle, txtImporte, TxtCuota, TxtTotCuotas};
    for (int c = 0; c < 4; ++c) cajas[c]->setText(celda(MSFlexGrid3, f, c));
    FilaCpteAuto = f;
}

// ---- the boxes' events ----

namespace {

void fondo(QWidget* w, const QColor& c, const QColor& letra = Qt::black) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Text, letra);
    w->setPalette(p);
}
const QColor kCian(0, 255, 255);

} // namespace

void FrmMaClientes::txtDetalle_GotFocus() { fondo(txtDetalle, kCian); }
void FrmMaClientes::txtDetalle_LostFocus() { fondo(txtDetalle, Qt::white); }
void FrmMaClientes::txtDetalle_KeyDown(int KeyCode) {
    if (KeyCode == 13) txtImporte->setFocus(Qt::TabFocusReason);
}
void FrmMaClientes::txtImporte_GotFocus() { fondo(txtImporte, kCian); }
// Leaving the amount box writes the line into the grid at once.
void FrmMaClientes::txtImporte_LostFocus() {
    fondo(txtImporte, Qt::white);
    AgregarCpteAuto();
}
void FrmMaClientes::txtImporte_KeyDown(int KeyCode) {
    if (KeyCode == 13) TxtCuota->setFocus(Qt::TabFocusReason);
}
void FrmMaClientes::txtCuota_GotFocus() { fondo(TxtCuota, kCian); }
void FrmMaClientes::txtCuota_LostFocus() { fondo(TxtCuota, Qt::white); }
void FrmMaClientes::txtCuota_KeyDown(int KeyCode) {
    if (KeyCode == 13) TxtTotCuotas->setFocus(Qt::TabFocusReason);
}
void FrmMaClientes::TxtTotCuotas_GotFocus() { fondo(TxtTotCuotas, kCian); }
void FrmMaClientes::TxtTotCuotas_LostFocus() { fondo(TxtTotCuotas, Qt::white); }
void FrmMaClientes::TxtTotCuotas_KeyDown(int KeyCode) {
    if (KeyCode == 13) imgAgregar_Click();
}

void FrmMaClientes::TxtUltimoMov_GotFocus() {
    const Session& s = session();
    fondo(TxtUltimoMov, colorDeNumero(std::uint32_t(s.gColorFondo)), colorDeNumero(std::uint32_t(s.gColorLetra)));
    UtilLum1->setConsultaEnabled(false);
}
void FrmMaClientes::TxtUltimoMov_LostFocus() { fondo(TxtUltimoMov, Qt::white); }
void FrmMaClientes::TxtUltimoMov_KeyDown(int KeyCode) {
    qint16 k = qint16(KeyCode);
    if (gTextos().ClsValidar(k)) gTextos().ClsKeyDown(13);
}
// Enter is swallowed; every other key goes through the date mask of the box's "FECHA" tag.
void FrmMaClientes::TxtUltimoMov_KeyPress(qint16& KeyAscii) {
    if (KeyAscii == 13) KeyAscii = 0;
    gTextos().ClsDatosOk(TxtUltimoMov, KeyAscii);
}

} // namespace tv
