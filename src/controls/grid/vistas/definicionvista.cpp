#include "controls/grid/vistas/definicionvista.h"
#include "common/text/comparar.h"

namespace tv::vistas {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QChar kBarra(0x00A6); // "¦", separates the parts of F, O and T values

struct Operador {
    const char* etiqueta;
    const char* simbolo;
    const char* sql;
};
const Operador kOperadores[] = {
    {"Igual a", "=", " = "},        {"Es distinto a", "<>", " <> "},
    {"Es mayor que", ">", " > "},   {"Es mayor o igual a", ">=", " >= "},
    {"Es menor que", "<", " < "},   {"Es menor o igual a", "<=", " <= "},
    {"Contiene", "Like", " like "},
};

const char* const kFunciones[] = {"SUMA", "COUNT", "AVG", "MAX", "MIN"};

bool contiene(const QStringList& lista, const QString& nombre) {
    for (const QString& s : lista)
        if (igualTextoRecortado(s, nombre)) return true;
    return false;
}

QString sinSaltos(QString t) { return t.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')); }

QString sinSaltoFinal(QString t) {
    if (t.endsWith(kCrLf)) t.chop(2);
    return t;
}

} // namespace

QStringList textosOperadores() {
    QStringList l;
    for (const Operador& o : kOperadores)
        l << QString::fromLatin1(o.etiqueta).leftJustified(47, QLatin1Char(' ')) + QStringLiteral("| ") +
                 QString::fromLatin1(o.simbolo);
    return l;
}

QString simboloOperador(const QString& entrada) {
    const int p = entrada.indexOf(QStringLiteral("| "));
    return p < 0 ? entrada.trimmed() : entrada.mid(p + 2).trimmed();
}

QString operadorSql(const QString& simboloOEtiqueta) {
    const QString t = simboloOEtiqueta.trimmed();
    for (const Operador& o : kOperadores)
        if (t.compare(QLatin1String(o.simbolo), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String(o.etiqueta), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(o.sql);
    return {};
}

QString NombreFuncionTotal(int codigo) {
    return codigo >= 1 && codigo <= 5 ? QString::fromLatin1(kFunciones[codigo - 1]) : QStringLiteral("SUMA");
}

int CodigoFuncionTotal(const QString& nombre) {
    const QString n = nombre.trimmed().toUpper();
    for (int i = 0; i < 5; ++i)
        if (n == QLatin1String(kFunciones[i])) return i + 1;
    return 1;
}

QStringList nombresFunciones() {
    QStringList l;
    for (const char* f : kFunciones) l << QString::fromLatin1(f);
    return l;
}

QString VTP_Nombre(const QString& NombreConsulta, const QString& ElProceso) {
    return QStringLiteral("VTP_") + QString(ElProceso).remove(QLatin1Char(' ')) + QLatin1Char('_') +
           QString(NombreConsulta).remove(QLatin1Char(' '));
}

bool ValidarNombreVista(const QString& nombre, QString* motivo) {
    static const QString prohibidos = QStringLiteral("'\"[];@") + kBarra;
    for (QChar c : nombre) {
        if (prohibidos.contains(c) || c.category() == QChar::Other_Control) {
            if (motivo)
                *motivo = QStringLiteral("El nombre de la vista no puede contener los caracteres ' \" [ ] ; @ ") + kBarra +
                          QStringLiteral(" ni saltos de linea");
            return false;
        }
    }
    return true;
}

bool ValidarValorCriterio(const QString& valor, QString* motivo) {
    if (valor.contains(QLatin1Char('\r')) || valor.contains(QLatin1Char('\n'))) {
        if (motivo) *motivo = QStringLiteral("El valor del filtro no puede contener saltos de linea");
        return false;
    }
    return true;
}

QString CrearValorAux(DefinicionVista& def, const QString& CamposObligatorios, const QString& FechaHora, const QString& Usuario) {
    QString t = QStringLiteral("@A") + sinSaltos(def.Tabla.trimmed()) + kCrLf;
    for (const QString& c : def.Campos) t += QStringLiteral("@C") + c + kCrLf;
    // Whether a column is present is asked of the chosen columns by name, so a field whose name
    // lies inside a longer one (CODIGO in CODIGOPOSTAL) still gets its own entry.
    if (!CamposObligatorios.trimmed().isEmpty()) {
        for (const QString& o : CamposObligatorios.split(kBarra)) {
            if (o.trimmed().isEmpty() || contiene(def.Campos, o)) continue;
            t += QStringLiteral("@C") + o + kCrLf;
            def.Campos << o;
        }
    }
    QString criterios;
    for (const CriterioVista& c : def.Criterios) {
        if (!contiene(def.Campos, c.Campo)) {
            t += QStringLiteral("@C") + c.Campo;
            def.Campos << c.Campo;
        }
        criterios += QStringLiteral("@F") + c.Campo + kBarra + c.Operador + kBarra + c.Valor + kBarra + c.Conector + kCrLf;
    }
    QString orden;
    if (!def.CampoOrden.trimmed().isEmpty()) {
        if (!contiene(def.Campos, def.CampoOrden)) {
            t += QStringLiteral("@C") + def.CampoOrden;
            def.Campos << def.CampoOrden;
        }
        orden = QStringLiteral("@O") + def.CampoOrden + kBarra +
                (def.SentidoOrden.compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0 ? QStringLiteral("desc")
                                                                                           : QStringLiteral("asc"));
    }
    t += criterios + orden;
    t += QStringLiteral("@D") + (def.PideFiltros ? QStringLiteral("SI") : QStringLiteral("NO")) + kCrLf;
    if (!def.CampoGrupo.trimmed().isEmpty()) t += QStringLiteral("@G") + def.CampoGrupo;
    for (const TotalVista& tot : def.Totales)
        t += QStringLiteral("@T") + tot.Campo + kBarra + NombreFuncionTotal(tot.Funcion) + kCrLf;
    t += QStringLiteral("@IUltimo cambio: ") + FechaHora + kCrLf + QStringLiteral("usuario: ") + Usuario + kCrLf;
    t += QStringLiteral("@Y") + sinSaltos(def.Comentario.trimmed()) + kCrLf;
    if (def.Avanzada) {
        t += QStringLiteral("@XAvanzado") + kCrLf;
        t += QStringLiteral("@Z") + def.ConsultaSql.trimmed() + kCrLf;
    }
    return t;
}

DefinicionVista LeerDefinicion(const QString& texto) {
    DefinicionVista d;
    const int n = texto.size();
    int i = texto.indexOf(QLatin1Char('@'));
    while (i >= 0 && i + 1 < n) {
        const QChar m = texto.at(i + 1).toUpper();
        int fin, siguiente;
        if (m == u'Z') {
            fin = siguiente = n;
        } else if (m == u'F' || m == u'Y') {
            fin = texto.indexOf(kCrLf, i);
            if (fin < 0) fin = n;
            siguiente = texto.indexOf(QLatin1Char('@'), fin);
        } else {
            fin = siguiente = texto.indexOf(QLatin1Char('@'), i + 1);
            if (fin < 0) fin = n;
        }
        const QString crudo = texto.mid(i + 2, fin - i - 2);
        const QString v = sinSaltos(crudo).trimmed();
        d.tieneEntradas = true;
        switch (m.unicode()) {
        case u'A': d.Tabla = v; break;
        case u'C':
            if (!v.isEmpty()) d.Campos << v;
            break;
        case u'F': {
            const QStringList p = v.split(kBarra);
            CriterioVista c;
            c.Campo = p.value(0).trimmed();
            c.Operador = p.value(1).trimmed();
            c.Valor = p.value(2);
            c.Conector = p.value(3).trimmed();
            if (!c.Campo.isEmpty()) d.Criterios << c;
            break;
        }
        case u'O': {
            const QStringList p = v.split(kBarra);
            d.CampoOrden = p.value(0).trimmed();
            d.SentidoOrden = p.value(1).trimmed().toLower();
            d.tieneOrden = true;
            break;
        }
        case u'D': d.PideFiltros = v.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0; break;
        case u'G':
            d.CampoGrupo = v;
            d.tieneGrupo = true;
            break;
        case u'T': {
            const QStringList p = v.split(kBarra);
            TotalVista t;
            t.Campo = p.value(0).trimmed();
            t.Funcion = p.size() > 1 ? CodigoFuncionTotal(p.at(1)) : 1;
            if (!t.Campo.isEmpty()) d.Totales << t;
            break;
        }
        case u'I': d.Info = sinSaltoFinal(crudo).trimmed(); break;
        case u'Y': d.Comentario = sinSaltoFinal(crudo).trimmed(); break;
        case u'X': d.Avanzada = v.compare(QLatin1String("Avanzado"), Qt::CaseInsensitive) == 0; break;
        case u'Z': d.ConsultaSql = sinSaltoFinal(crudo).trimmed(); break;
        default: break;
        }
        i = siguiente;
    }
    return d;
}

bool esEditable(const QString& texto) { return texto.contains(QLatin1String("EDITABLE"), Qt::CaseInsensitive); }

QString consultaEditable(const QString& texto) {
    const int z = texto.indexOf(QLatin1String("@Z"));
    QString t = z >= 0 ? texto.mid(z + 2) : texto.mid(1);
    const int p = t.indexOf(QLatin1String("EDITABLE"), 0, Qt::CaseInsensitive);
    if (p >= 0) t = t.left(qMax(0, p - 1));
    return t.replace(QLatin1Char('"'), QLatin1Char('\''));
}

} // namespace tv::vistas
