// The month calendar of the look-up control: what date boxes get instead of the list.
#include "lookup/busqueda/busquedacodigo.h"
#include "lookup/busqueda/busquedacodigo_p.h"
#include "ui/registro/controles.h"
#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace tv {

namespace {

// Position 0 is January. NombreMes fills the month box from here and Nromes turns the chosen name
// back into a number, so both must read the same list.
const char* const kMeses[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                              "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};

// A date written day/month/year, as the calendar builds them; invalid when it is none.
QDate fechaDMA(const QVariant& dia, const QVariant& mes, const QVariant& anio) {
    // One flag per part, because toInt gives 0 both for a zero and for a text that is no number.
    bool a = false, b = false, c = false;
    const int d = dia.toString().trimmed().toInt(&a), m = mes.toString().trimmed().toInt(&b),
              y = anio.toString().trimmed().toInt(&c);
    if (!a || !b || !c) return {};
    // QDate itself rejects impossible days such as 31/2, so callers have to test isValid.
    return QDate(y, m, d);
}

// A complete date typed in the box: dd/mm/yyyy (one-digit day or month accepted).
QDate fechaTexto(const QString& t) {
    // "5/3/2024" gives a date and "5/3" does not. A blank mask also splits into three parts, but
    // its blanks fail as numbers in fechaDMA.
    const QStringList p = t.trimmed().split(QLatin1Char('/'));
    if (p.size() != 3) return {};
    return fechaDMA(p[0], p[1], p[2]);
}

// Colours of the day cells.
const QColor kDiaHabil(0, 0, 255);
const QColor kFinDeSemana(255, 0, 0);

// The colour is recorded as the control's ForeColor and also painted through the style sheet.
// Disabled cells show black whatever colour is passed.
void colorDia(QPushButton* b, const QColor& c) {
    fijarColor(b, "ForeColor", numeroDeColor(c));
    b->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid #d8d8d8; }"
                                    "QPushButton:checked { background: #cfe3ff; border: 1px solid #5a8bd6; }"
                                    "QPushButton:disabled { color: black; background: white; border: 1px solid #eeeeee; }")
                         .arg(c.name()));
}

} // namespace

// Builds the calendar hidden and without months or years; CargarCalendario fills it the first time
// it is shown. Measures are twips turned into pixels by px.
void BusquedaCodigo::armarCalendario() {
    Calendar = new QFrame(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    setTipoControl(Calendar, tipo::Frame);
    Calendar->setFrameShape(QFrame::NoFrame);
    Calendar->setAutoFillBackground(true);
    QPalette p = Calendar->palette();
    p.setColor(QPalette::Window, Qt::white);
    Calendar->setPalette(p);
    Calendar->setGeometry(0, px(240), px(2775), px(3255));

    CmbMes = new QComboBox(Calendar);
    CmbMes->setObjectName(QStringLiteral("CmbMes"));
    // The month names must fit whole, in whatever font the desktop gives the combo.
    for (int m = 1; m <= 12; ++m) CmbMes->addItem(NombreMes(qint16(m)));
    // The width is taken while the names are still in the box, and is at least 1455 twips.
    CmbMes->setGeometry(px(120), px(240), qMax(px(1455), CmbMes->sizeHint().width()), px(315));
    // Emptied again after measuring: CargarCalendario takes fewer than two months as the sign that
    // the calendar was not filled yet.
    CmbMes->clear();
    CmbAño = new QComboBox(Calendar);
    CmbAño->setObjectName(QStringLiteral("CmbAño"));
    CmbAño->setGeometry(px(2655) - px(975), px(240), px(975), px(315));
    for (QComboBox* c : {CmbMes, CmbAño}) {
        c->installEventFilter(this);
        // A choice of the user lays the month out; the program's own settings do not.
        connect(c, &QComboBox::activated, this, [this] { CmbMes_Click(); });
    }

    static const char* const iniciales[] = {"D", "L", "Ma", "Mi", "J", "V", "S"};
    for (int c = 0; c < 7; ++c) {
        auto* l = new QLabel(QString::fromLatin1(iniciales[c]), Calendar);
        l->setObjectName(QStringLiteral("LblDesc(%1)").arg(c));
        l->setAlignment(Qt::AlignCenter);
        // Uses the same start and 360-twip step as the day cells, so each initial stands over its
        // column.
        l->setGeometry(px(120 + 360 * c), px(720), px(360), px(240));
        LblDesc.append(l);
    }
    m_dias = new QButtonGroup(this);
    m_dias->setExclusive(true);
    QFont f(QStringLiteral("Arial"), 8);
    // Six rows of seven are enough for the longest case, a 31-day month that starts on Saturday: 6
    // + 31 = 37 cells.
    for (int i = 0; i < 42; ++i) {
        auto* b = new QPushButton(QStringLiteral("."), Calendar);
        registrarElemento(b, QStringLiteral("OptDia"), qint16(i));
        setTipoControl(b, tipo::OptionButton);
        b->setCheckable(true);
        b->setFont(f);
        b->setFocusPolicy(Qt::StrongFocus);
        // Cell 10 falls in column 3, row 1, at 1200 and 1320 twips.
        b->setGeometry(px(120 + 360 * (i % 7)), px(960 + 360 * (i / 7)), px(360), px(360));
        colorDia(b, Qt::black);
        b->installEventFilter(this);
        m_dias->addButton(b, i);
        OptDia.append(b);
        // `clicked` is not emitted by setChecked, so the marks set by Seleccionar do not write a
        // date into the box.
        connect(b, &QPushButton::clicked, this, [this, i] { OptDia_Click(i); });
    }
    Calendar->hide();
}

// Outside 1 to 12 the name is empty.
QString BusquedaCodigo::NombreMes(qint16 Nromes) {
    return Nromes >= 1 && Nromes <= 12 ? QString::fromLatin1(kMeses[Nromes - 1]) : QString();
}

// Ignores case and gives 0 for an unknown name; fechaDMA turns month 0 into no date, which leaves
// the calendar blank.
qint16 BusquedaCodigo::Nromes(const QString& NombreMes) {
    for (int i = 0; i < 12; ++i)
        if (NombreMes.compare(QLatin1String(kMeses[i]), Qt::CaseInsensitive) == 0) return qint16(i + 1);
    return 0;
}

// Counts the days from the first of the month to the first of the next, so leap years come out
// right: February 2024 gives 29. A month or year that forms no date gives 0.
qint16 BusquedaCodigo::CantidadDeDiasDelmes(const QVariant& Mes, const QVariant& año) {
    const QDate primero = fechaDMA(1, Mes, año);
    if (!primero.isValid()) return 0;
    if (Mes.toInt() == 12) return 31;
    return qint16(primero.daysTo(primero.addMonths(1)));
}

// setCurrentText does not emit `activated`, so choosing today's month and year here does not lay
// out the days; the caller does that with ArmarAlmanaque.
void BusquedaCodigo::CargarMesAño() {
    const QDate hoy = QDate::currentDate();
    CmbMes->clear();
    for (int m = 1; m <= 12; ++m) CmbMes->addItem(NombreMes(qint16(m)));
    CmbMes->setCurrentText(NombreMes(qint16(hoy.month())));
    CmbAño->clear();
    for (int y = 1930; y <= 2049; ++y) CmbAño->addItem(QString::number(y));
    CmbAño->setCurrentText(QString::number(hoy.year()));
}

// Lays the month over the 42 cells and clears the day marked before. While m_almanaqueListo is
// false OptDia_Click ignores clicks. An invalid month or year disables every cell.
void BusquedaCodigo::ArmarAlmanaque(const QVariant& Mes, const QVariant& año) {
    m_almanaqueListo = false;
    const QDate primero = fechaDMA(1, Mes, año);
    // Sunday 0 ... Saturday 6.
    const int desplazamiento = primero.isValid() ? primero.dayOfWeek() % 7 : 0;
    const int n = primero.isValid() ? CantidadDeDiasDelmes(Mes, año) : 0;
    int dia = 1;
    // An exclusive group does not let its checked button be unchecked, so the rule is lifted while
    // the cells are cleared.
    m_dias->setExclusive(false);
    for (int i = 0; i < 42; ++i) {
        QPushButton* b = OptDia[i];
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        b->setChecked(false);
        // March 2024 starts on a Friday: the offset is 5, so cells 5 to 35 take days 1 to 31 and
        // the others stay empty.
        if (n == 0 || i < desplazamiento || i > desplazamiento + n - 1) {
            // The point marks an empty cell, and Seleccionar recognises such cells by it.
            b->setText(QStringLiteral("."));
            b->setEnabled(false);
            colorDia(b, Qt::black);
        } else {
            b->setText(QString::number(dia));
            b->setEnabled(true);
            const int semana = primero.addDays(dia - 1).dayOfWeek();
            colorDia(b, semana == 6 || semana == 7 ? kFinDeSemana : kDiaHabil);
            ++dia;
        }
    }
    m_dias->setExclusive(true);
    m_almanaqueListo = true;
}

// Finds a cell by its text, so the month must be laid out first. The result is a cell index; 0 is
// both the first cell and the answer when nothing matches.
qint16 BusquedaCodigo::IndCaption(const QString& Caption) {
    for (int i = 0; i < OptDia.size(); ++i)
        if (OptDia[i]->text().compare(Caption, Qt::CaseInsensitive) == 0) return qint16(i);
    return 0;
}

// `DIA` is a cell index as given by IndCaption, not a day number; in March 2024 day 1 is cell 5.
// An index out of range marks nothing, and the exclusive group releases the earlier mark.
void BusquedaCodigo::Seleccionar(qint16 DIA, bool /*Asignar*/) {
    for (QPushButton* b : OptDia)
        if (b->text() == QLatin1String(".")) colorDia(b, Qt::black);
    m_almanaqueListo = false;
    if (DIA >= 0 && DIA < OptDia.size()) OptDia[DIA]->setChecked(true);
    m_almanaqueListo = true;
}

// Swaps the list for the calendar, limits the box to the ten characters of a date and moves to the
// month of the date in Buscar, if it is complete.
void BusquedaCodigo::CargarCalendario() {
    Calendar->show();
    LstBusqueda->hide();
    // A longer text cut by the new limit is not a search of its own.
    const QString texto = Buscar;
    {
        const QSignalBlocker quieto(TxtBusqueda);
        TxtBusqueda->setMaxLength(10);
    }
    Buscar = texto;
    TxtBusqueda->setText(texto);
    // Measured after setText, because the limit may have shortened the text; the cursor must not
    // go past its end.
    const int n = int(TxtBusqueda->text().size());
    TxtBusqueda->setCursorPosition(n < m_selStartInicial ? n : int(m_selStartInicial));
    // Runs only on the first showing. Later ones keep the month last laid out unless a complete
    // date is given.
    if (CmbMes->count() < 2) {
        const QDate hoy = QDate::currentDate();
        CargarMesAño();
        ArmarAlmanaque(hoy.month(), hoy.year());
        Seleccionar(IndCaption(QString::number(hoy.day())), false);
        CmbMes->setCurrentText(NombreMes(qint16(hoy.month())));
        CmbAño->setCurrentText(QString::number(hoy.year()));
    }
    const QDate f = fechaTexto(Buscar);
    // All ten characters are needed: "05/03/2024" moves the calendar, while "5/3/2024" is a date
    // but leaves it where it was.
    if (f.isValid() && Buscar.trimmed().size() == 10) {
        ArmarAlmanaque(f.month(), f.year());
        TxtBusqueda->setText(f.toString(QStringLiteral("dd/MM/yyyy")));
        Seleccionar(IndCaption(QString::number(f.day())), false);
        CmbMes->setCurrentText(NombreMes(qint16(f.month())));
        CmbAño->setCurrentText(QString::number(f.year()));
    }
    reubicar();
    TxtBusqueda->setFocus();
}

void BusquedaCodigo::OptDia_Click(int index) {
    if (!m_almanaqueListo) return;
    // `value` gives null for an index outside the list.
    QPushButton* b = OptDia.value(index);
    if (!b) return;
    const QString caption = b->text().trimmed();
    // The day is padded and the month is not: day 5 under Marzo 2024 writes "05/3/2024", a form
    // fechaTexto accepts.
    TxtBusqueda->setText(QStringLiteral("%1").arg(caption.toInt(), 2, 10, QLatin1Char('0')) + QLatin1Char('/') +
                         QString::number(Nromes(CmbMes->currentText().trimmed())) + QLatin1Char('/') +
                         CmbAño->currentText().trimmed());
    Seleccionar(IndCaption(caption), false);
}

// The date must be in the box before ObtieneCodigo runs.
void BusquedaCodigo::OptDia_DblClick(int index) {
    OptDia_Click(index);
    ObtieneCodigo(false);
}

// Only redraws the days; the text in the box stays and no day is marked.
void BusquedaCodigo::CmbMes_Click() { ArmarAlmanaque(Nromes(CmbMes->currentText().trimmed()), CmbAño->currentText().trimmed()); }

// Overwrites places of a fixed dd/mm/yyyy mask instead of inserting or removing characters, so the
// slashes do not move. Keys other than digits and backspace only tidy the text.
void BusquedaCodigo::ClsDatosOk(QLineEdit* Textos, qint16& KeyAscii) {
    if (!Textos || tagControl(Textos).compare(QLatin1String("FECHA"), Qt::CaseInsensitive) != 0) return;
    // The code below indexes up to s[9], so it relies on ten characters here.
    QString s = m_util.fitLeft(Textos->text(), 10);
    // `p` counts places from 1; a cursor at the very start counts as place 1.
    int p = Textos->cursorPosition();
    if (p == 0) p = 1;
    s[2] = QLatin1Char('/');
    s[5] = QLatin1Char('/');
    const QChar c(KeyAscii);
    if (KeyAscii >= '0' && KeyAscii <= '9') {
        // Places 3 and 6 hold the slashes, so a digit goes to the next one: typed at 3 it is
        // written at 4, and the cursor ends at 5.
        if (p == 3) p = 4;
        else if (p == 6) p = 7;
        if (p >= 1 && p <= 10) s[p - 1] = c;
        Textos->setText(s);
        if (p < Textos->maxLength()) ++p;
        else p = Textos->cursorPosition();
    } else if (KeyAscii == 8) {
        // Backspace crosses the slashes the other way, from 3 to 2 and from 6 to 5, and leaves a
        // blank in the place.
        if (p == 3) p = 2;
        else if (p == 6) p = 5;
        if (p >= 1 && p <= 10) s[p - 1] = QLatin1Char(' ');
        Textos->setText(s);
        if (p > 1) --p;
        else p = Textos->cursorPosition();
    }
    for (int i = 0; i < 10; ++i)
        if (i != 2 && i != 5 && !s[i].isDigit()) s[i] = QLatin1Char(' ');
    Textos->setText(s);
    // setText sends the cursor to the end, so the position is restored after it.
    Textos->setCursorPosition(p);
    // Passed back by reference: in a date box the caller gets zero for whatever key came in, since
    // the text is already written.
    KeyAscii = 0;
}

} // namespace tv
