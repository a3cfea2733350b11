#pragma once
// An exact decimal number as the old platform's decimal type held it: a whole number of up to
// 96 bits with a decimal scale of 0 to 28. Converted from and to text with "." as the decimal
// point, whatever the regional settings.
#include <QMetaType>
#include <QString>
#include <QStringView>

namespace tv {

class Decimal {
public:
    enum class Lectura { Ok, NoEsNumero, Desbordamiento };

    Decimal() = default;
    // Reads [+|-] digits [. digits] [e|E [+|-] digits]; ".5" and "5." are numbers too.
    static Decimal fromString(QStringView texto, Lectura* resultado);

    QString toString() const;
    double toDouble() const;
    bool isNegative() const { return m_negativo && m_mantisa != 0; }
    int scale() const { return m_escala; }
    bool operator==(const Decimal& o) const;

    // Lets QVariant::toDouble() and QVariant::toString() read a Decimal; called once is enough.
    static void registrarConversiones();

private:
    unsigned __int128 m_mantisa = 0;
    int m_escala = 0;
    bool m_negativo = false;
};

} // namespace tv

Q_DECLARE_METATYPE(tv::Decimal)
