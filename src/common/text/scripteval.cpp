#include "common/text/scripteval.h"
#include "common/text/runerr.h"
#include "common/text/stringbuilder.h"
#include "platform/msgbox.h"
#include "platform/variant.h"
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QInputDialog>
#include <QLocale>

namespace {

using tv::runerr::raise;
namespace re = tv::runerr;

cJSONScript::PedirTexto& pedirTexto() {
    static cJSONScript::PedirTexto f;
    return f;
}

QString inputBox(const QString& prompt, const QString& titulo, const QString& omision) {
    if (pedirTexto()) return pedirTexto()(prompt, titulo, omision);
    bool ok = false;
    const QString t = QInputDialog::getText(QApplication::activeWindow(),
                                            titulo.isEmpty() ? QApplication::applicationName() : titulo, prompt,
                                            QLineEdit::Normal, omision, &ok);
    return ok ? t : QString();
}

bool esTexto(const QVariant& v) { return v.metaType().id() == QMetaType::QString; }
bool esFecha(const QVariant& v) {
    const int id = v.metaType().id();
    return id == QMetaType::QDate || id == QMetaType::QDateTime;
}
bool esObjeto(const QVariant& v) { return JSON::comoDiccionario(v) || JSON::comoColeccion(v); }

QString fechaComoTexto(const QVariant& v) {
    const QLocale l;
    if (v.metaType().id() == QMetaType::QDate) return l.toString(v.toDate(), QLocale::ShortFormat);
    return l.toString(v.toDateTime(), QLocale::ShortFormat);
}

// A number written as the platform writes it, with "." as the decimal point.
QString numeroComoTexto(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<tv::Decimal>()) return v.value<tv::Decimal>().toString();
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar: return QString::number(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar: return QString::number(v.toULongLong());
    default: return v.toString().replace(u',', u'.');
    }
}

// A part used as text: objects do not convert; null and empty give "".
QString comoTexto(const QVariant& v) {
    if (esObjeto(v)) raise(re::TypeMismatch);
    if (!tv::hasValue(v)) return QString();
    if (esTexto(v)) return v.toString();
    if (esFecha(v)) return fechaComoTexto(v);
    if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return numeroComoTexto(v);
}

// A part used as an object of parts.
JSON::DiccionarioPtr comoPartes(const QVariant& v) {
    auto d = JSON::comoDiccionario(v);
    if (!d) raise(re::ObjectRequired);
    return d;
}

// Keeps the nesting count right however an evaluation ends.
struct Nivel {
    int& n;
    explicit Nivel(int& c) : n(c) { ++n; }
    ~Nivel() { --n; }
};

} // namespace

void cJSONScript::setPedirTexto(PedirTexto f) { pedirTexto() = std::move(f); }

JSON::Diccionario& cJSONScript::variables() {
    if (!m_variables) m_variables = std::make_shared<JSON::Diccionario>();
    return *m_variables;
}

QString cJSONScript::Eval(const QString& sJSON) {
    const QVariant guion = JSON::JsonParse(sJSON);
    const QString errores = JSON::JsonErrores();
    if (!errores.isEmpty() || !guion.isValid()) {
        tv::MsgBox(errores, tv::vbExclamation, QStringLiteral("Parser Error"));
        return QString();
    }
    cStringBuilder salida;
    if (auto lista = JSON::comoColeccion(guion)) {
        for (int i = 1; i <= lista->Count(); ++i) {
            const QVariant e = lista->Item(i);
            if (tv::isNullValue(e)) salida.Append(QStringLiteral("null"));
            else if (esTexto(e)) salida.Append(e.toString());
            else if (esFecha(e)) salida.Append(fechaComoTexto(e));
            else if (esObjeto(e)) salida.Append(ExecCommand(e));
            else raise(re::ObjectRequired);
        }
    } else if (JSON::comoDiccionario(guion)->Count() > 0) {
        // a top-level object has no element 1
        raise(re::ObjectRequired);
    }
    return salida.toString();
}

QString cJSONScript::ExecCommand(const QVariant& obj) {
    if (m_anidamiento > kMaxAnidamiento) return textoAnidamientoExcedido();
    Nivel nivel(m_anidamiento);

    if (tv::isNullValue(obj)) return QStringLiteral("null");
    if (esTexto(obj)) return obj.toString();
    if (esFecha(obj)) return fechaComoTexto(obj);
    if (obj.metaType().id() == QMetaType::Bool) return obj.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (auto d = JSON::comoDiccionario(obj)) {
        cStringBuilder salida;
        const QStringList claves = d->Keys();
        for (const QString& k : claves) salida.Append(comando(k, d->value(k)));
        return salida.toString();
    }
    if (auto c = JSON::comoColeccion(obj)) {
        cStringBuilder salida;
        for (const QVariant& e : c->items()) salida.Append(ExecCommand(e));
        return salida.toString();
    }
    if (tv::isEmptyValue(obj)) return QString();
    const int id = obj.metaType().id();
    if (id == QMetaType::QVariantList || id == QMetaType::QStringList || id == QMetaType::QVariantMap ||
        id == QMetaType::QByteArray || id >= QMetaType::User) {
        if (obj.metaType() != QMetaType::fromType<tv::Decimal>()) return QString();
    }
    return numeroComoTexto(obj);
}

QString cJSONScript::comando(const QString& clave, const QVariant& valor) {
    const QString cmd = clave.toLower();
    // A text value is the command's argument; anything else must be its object of parts.
    QString argumento;
    JSON::DiccionarioPtr partes;
    if (esTexto(valor)) argumento = valor.toString();
    else partes = comoPartes(valor);
    auto necesitarPartes = [&]() -> JSON::Diccionario& {
        if (!partes) raise(re::ObjectNotSet);
        return *partes;
    };
    auto evaluar = [&](const char* parte) { return ExecCommand(necesitarPartes().Item(QLatin1String(parte))); };
    auto texto = [&](const char* parte) { return comoTexto(necesitarPartes().Item(QLatin1String(parte))); };

    if (cmd == u"alert") {
        const QString mensaje = evaluar("message");
        const QString titulo = evaluar("title");
        tv::MsgBox(mensaje, tv::vbInformation, titulo);
        return QString();
    }
    if (cmd == u"input") {
        const QString prompt = evaluar("prompt");
        const QString titulo = evaluar("title");
        const QString omision = evaluar("default");
        return inputBox(prompt, titulo, omision);
    }
    if (cmd == u"switch") {
        QString salida = evaluar("default");
        const QString caso = evaluar("case").toLower();
        auto items = JSON::comoColeccion(necesitarPartes().Item(QStringLiteral("items")));
        if (!items) raise(re::ObjectRequired);
        for (const QVariant& item : items->items()) {
            auto it = comoPartes(item);
            if (comoTexto(it->Item(QStringLiteral("case"))).toLower() == caso) {
                salida = ExecCommand(it->Item(QStringLiteral("return")));
                break;
            }
        }
        return salida;
    }
    if (cmd == u"set") {
        const QString nombre = texto("name");
        const QString v = evaluar("value");
        variables().setItem(nombre, v);
        return QString();
    }
    if (cmd == u"get") {
        const QString nombre = texto("name");
        QString salida = ExecCommand(variables().Item(nombre));
        if (salida.isEmpty()) salida = evaluar("default");
        return salida;
    }
    if (cmd == u"if") {
        const QString v1 = evaluar("value1");
        const QString v2 = evaluar("value2");
        const QString tipo = texto("type").toLower();
        bool cumple = false;
        if (tipo == u"eq") cumple = v1.toLower() == v2.toLower();
        else if (tipo == u"gt") cumple = QString::compare(v1, v2, Qt::CaseSensitive) > 0;
        else if (tipo == u"lt") cumple = QString::compare(v1, v2, Qt::CaseSensitive) < 0;
        else if (tipo == u"gte") cumple = QString::compare(v1, v2, Qt::CaseSensitive) >= 0;
        else if (tipo == u"lte") cumple = QString::compare(v1, v2, Qt::CaseSensitive) <= 0;
        return cumple ? evaluar("true") : evaluar("false");
    }
    if (cmd == u"return") {
        return partes ? comoTexto(valor) : argumento;
    }
    // Any other command: a marker for a later step.
    QString args = argumento;
    if (partes) {
        QStringList valores;
        for (const QString& k : partes->Keys()) valores << comoTexto(partes->value(k));
        args = valores.join(u',');
    }
    return QStringLiteral("<%") + clave.toUpper() + u'(' + args + QStringLiteral(")%>");
}
