/*
 * Fills an empty database with a made-up company drawn from a seed: code tables, customers and
 * suppliers with their card data, movements, invoicing plans, unpaid vouchers and cheques. The way
 * in is generate, which prepares the schema, refuses a database that already has accounts and runs
 * the fill steps in one transaction. One Random is handed from step to step, so the order of the
 * calls and of the draws inside them is part of the result. Rows gather in a BulkInsert and reach
 * the table only when a batch fills up or flush is called; a step therefore flushes before a later
 * one reads or updates its rows. What ties the tables together is the account code, a title
 * followed by a six-digit number, which several steps rebuild by the same rule.
 */
#include "demodata.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "data/schema.h"
#include "platform/util.h"
#include "platform/variant.h"
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QVariantList>
#include <random>
#include <vector>

namespace tv::demo {

// Runs one statement with its values bound in the order of the question marks, and judges success
// by the connection's error list alone, not by the recordset. The error pointer may be null here,
// unlike in insertRows and the fill steps of this namespace, which write through it unchecked.
bool runBound(tv::db::Connection& conn, const QString& sql, const QVariantList& values, QString* error) {
    // Emptied first, so that an error left by an earlier statement is not taken for a failure of
    // this one.
    conn.errors().clear();
    conn.executeBound(sql, values);
    if (conn.errors().isEmpty()) return true;
    if (error) *error = conn.errors().first().description;
    return false;
}

// The modulo 11 check digit of a CUIT, from its two-digit prefix and eight-digit number. For
// 2012345678 the weighted sum is 148, 148 % 11 is 5 and the digit is 11 - 5 = 6. It returns -1 for
// text that is not exactly ten digits and for a number that has no check digit, so callers must
// test for a negative result.
int cuitCheckDigit(const QString& firstTen) {
    static const int weights[10] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    if (firstTen.size() != 10) return -1;
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        const QChar c = firstTen.at(i);
        if (c < '0' || c > '9') return -1;
        sum += (c.unicode() - '0') * weights[i];
    }
    const int digit = 11 - sum % 11;
    // A sum that divides evenly by 11 gives 11, which is written as 0. A remainder of 1 gives 10,
    // which does not fit in one digit: that case is reported as -1 and makeCuit draws another
    // number.
    if (digit == 11) return 0;
    if (digit == 10) return -1;
    return digit;
}

namespace {

using tv::db::Connection;

// ---- the data the company is drawn from -------------------------------------------------------

struct City {
    const char* name;
    const char* cp;
    // Kept with its leading 0, which phone does not count when it works out how many digits are
    // left for the local number.
    const char* area;
};
// The code is already padded to four characters, the same form fit gives, because it is stored as
// it stands in TA_ESTADOS and in the accounts. The list of cities must not be empty: fillAccounts
// draws an index into it.
struct Province {
    const char* code;
    const char* name;
    // A relative share, not a percentage: the weights add up to 107.1, so Buenos Aires with 38
    // gets about 35 % of the accounts. Random::province sums them itself, so a weight can change
    // without adjusting the others.
    double weight;
    std::vector<City> cities;
};

// clang-format off
const std::vector<Province>& provinces() {
    // Built once and kept for the life of the program, so the references that Random::province
    // hands out stay valid. The order of the entries matters too: the weighted draw walks them
    // from the first, and moving one changes which province a given seed produces.
    static const std::vector<Province> list = {
        {"   1", "Buenos Aires", 38, {{"La Plata", "1900", "0221"}, {"Mar del Plata", "7600", "0223"},
            {"Bahía Blanca", "8000", "0291"}, {"Quilmes", "1878", "011"}, {"Lomas de Zamora", "1832", "011"},
            {"San Isidro", "1642", "011"}, {"Morón", "1708", "011"}, {"Tandil", "7000", "0249"},
            {"Pergamino", "2700", "02477"}, {"Junín", "6000", "0236"}, {"Lanús", "1824", "011"},
            {"Avellaneda", "1870", "011"}, {"Olavarría", "7400", "02284"}, {"Luján", "6700", "02323"},
            {"San Nicolás", "2900", "0336"}}},
        {"   2", "Ciudad Autónoma de Buenos Aires", 14, {{"Palermo", "1425", "011"}, {"Belgrano", "1428", "011"},
            {"Caballito", "1405", "011"}, {"Flores", "1406", "011"}, {"Almagro", "1173", "011"},
            {"Balvanera", "1030", "011"}, {"San Telmo", "1103", "011"}, {"Villa Urquiza", "1431", "011"},
            {"Villa Crespo", "1414", "011"}, {"Núñez", "1429", "011"}}},
        {"   3", "Catamarca", 0.9, {{"Catamarca", "4700", "0383"}, {"Andalgalá", "4740", "03835"}}},
        {"   4", "Chaco", 2.6, {{"Resistencia", "3500", "0362"}, {"Sáenz Peña", "3700", "0364"}}},
        {"   5", "Chubut", 1.3, {{"Rawson", "9103", "0280"}, {"Trelew", "9100", "0280"},
            {"Comodoro Rivadavia", "9000", "0297"}, {"Puerto Madryn", "9120", "0280"}}},
        {"   6", "Córdoba", 9, {{"Córdoba", "5000", "0351"}, {"Río Cuarto", "5800", "0358"},
            {"Villa María", "5900", "0353"}, {"San Francisco", "2400", "03564"},
            {"Villa Carlos Paz", "5152", "03541"}, {"Alta Gracia", "5186", "03547"}}},
        {"   7", "Corrientes", 2.5, {{"Corrientes", "3400", "0379"}, {"Goya", "3450", "03777"}}},
        {"   8", "Entre Ríos", 3, {{"Paraná", "3100", "0343"}, {"Concordia", "3200", "0345"},
            {"Gualeguaychú", "2820", "03446"}}},
        {"   9", "Formosa", 1.3, {{"Formosa", "3600", "0370"}, {"Clorinda", "3610", "03718"}}},
        {"  10", "Jujuy", 1.7, {{"San Salvador de Jujuy", "4600", "0388"}, {"Palpalá", "4612", "0388"}}},
        {"  11", "La Pampa", 0.8, {{"Santa Rosa", "6300", "02954"}, {"General Pico", "6360", "02302"}}},
        {"  12", "La Rioja", 0.8, {{"La Rioja", "5300", "0380"}, {"Chilecito", "5360", "03825"}}},
        {"  13", "Mendoza", 4.5, {{"Mendoza", "5500", "0261"}, {"San Rafael", "5600", "0260"},
            {"Godoy Cruz", "5501", "0261"}, {"Maipú", "5515", "0261"}}},
        {"  14", "Misiones", 2.8, {{"Posadas", "3300", "0376"}, {"Oberá", "3360", "03755"},
            {"Eldorado", "3380", "03751"}}},
        {"  15", "Neuquén", 1.5, {{"Neuquén", "8300", "0299"}, {"Cutral Có", "8322", "0299"},
            {"San Martín de los Andes", "8370", "02972"}}},
        {"  16", "Río Negro", 1.6, {{"Viedma", "8500", "02920"}, {"San Carlos de Bariloche", "8400", "0294"},
            {"General Roca", "8332", "0298"}, {"Cipolletti", "8324", "0299"}}},
        {"  17", "Salta", 3, {{"Salta", "4400", "0387"}, {"Orán", "4530", "03878"}, {"Tartagal", "4560", "03875"}}},
        {"  18", "San Juan", 1.7, {{"San Juan", "5400", "0264"}, {"Rivadavia", "5407", "0264"}}},
        {"  19", "San Luis", 1.1, {{"San Luis", "5700", "0266"}, {"Villa Mercedes", "5730", "02657"}}},
        {"  20", "Santa Cruz", 0.7, {{"Río Gallegos", "9400", "02966"}, {"Caleta Olivia", "9011", "0297"}}},
        {"  21", "Santa Fe", 8, {{"Rosario", "2000", "0341"}, {"Santa Fe", "3000", "0342"},
            {"Rafaela", "2300", "03492"}, {"Venado Tuerto", "2600", "03462"}, {"Reconquista", "3560", "03482"}}},
        {"  22", "Santiago del Estero", 2.2, {{"Santiago del Estero", "4200", "0385"}, {"La Banda", "4300", "0385"}}},
        {"  23", "Tierra del Fuego", 0.4, {{"Ushuaia", "9410", "02901"}, {"Río Grande", "9420", "02964"}}},
        {"  24", "Tucumán", 3.7, {{"San Miguel de Tucumán", "4000", "0381"}, {"Yerba Buena", "4107", "0381"},
            {"Tafí Viejo", "4103", "0381"}, {"Concepción", "4146", "03865"}}},
    };
    return list;
}
// clang-format on

const char* const kMaleNames[] = {"Juan",     "Carlos",    "Jorge",    "Luis",    "José",    "Miguel",  "Roberto",
                                  "Daniel",   "Ricardo",   "Sergio",   "Marcelo", "Gustavo", "Pablo",   "Diego",
                                  "Martín",   "Alejandro", "Fernando", "Hernán",  "Facundo", "Matías",  "Nicolás",
                                  "Santiago", "Lucas",     "Agustín",  "Gonzalo", "Raúl",    "Osvaldo", "Héctor"};
// The length and order of these lists take part in the draw: adding or moving an entry gives
// another company for the same seed. The texts are UTF-8 and are read with fromUtf8, since
// fromLatin1 would break the accented letters.
const char* const kFemaleNames[] = {"María",  "Ana",      "Laura",    "Silvia",   "Graciela", "Patricia", "Claudia",
                                    "Marta",  "Susana",   "Mónica",   "Gabriela", "Andrea",   "Carolina", "Florencia",
                                    "Lucía",  "Sofía",    "Valeria",  "Paula",    "Romina",   "Natalia",  "Julieta",
                                    "Camila", "Agustina", "Verónica", "Alicia",   "Norma",    "Beatriz"};
// The nine letters of the longest surnames count towards the 30 characters that person allows for
// a name. The apostrophe of the last entry needs no escaping because values are bound, and ascii
// drops it from mail addresses.
const char* const kSurnames[] = {
    "González", "Rodríguez", "Gómez",    "Fernández", "López",     "Díaz",     "Martínez", "Pérez",   "García",  "Sánchez",
    "Romero",   "Sosa",      "Álvarez",  "Torres",    "Ruiz",      "Ramírez",  "Flores",   "Acosta",  "Benítez", "Medina",
    "Suárez",   "Herrera",   "Aguirre",  "Pereyra",   "Gutiérrez", "Giménez",  "Molina",   "Silva",   "Castro",  "Rojas",
    "Ortiz",    "Núñez",     "Luna",     "Juárez",    "Cabrera",   "Ríos",     "Ferreyra", "Godoy",   "Morales", "Domínguez",
    "Moreno",   "Peralta",   "Vega",     "Carrizo",   "Quiroga",   "Castillo", "Ledesma",  "Muñoz",   "Ojeda",   "Ponce",
    "Vera",     "Vázquez",   "Villalba", "Cardozo",   "Navarro",   "Ramos",    "Arias",    "Coronel", "Córdoba", "Figueroa",
    "Correa",   "Cáceres",   "Vargas",   "Maldonado", "Mansilla",  "Farías",   "Rivero",   "Paz",     "Miranda", "Roldán",
    "Méndez",   "Lucero",    "Cruz",     "Hernández", "Agüero",    "Páez",     "Blanco",   "Mendoza", "Barrios", "Escobar",
    "Ávila",    "Soria",     "Leiva",    "Acuña",     "Martin",    "Maidana",  "Moyano",   "Campos",  "Olivera", "Duarte",
    "Soto",     "Bustos",    "Chávez",   "Iglesias",  "Bruno",     "Rossi",    "Ferrari",  "Russo",   "Romano",  "Colombo",
    "Ricci",    "Marino",    "Greco",    "Bianchi",   "O'Brien"};
const char* const kTrades[] = {"Distribuidora", "Comercial",      "Ferretería", "Agropecuaria", "Transportes",  "Estudio",
                               "Laboratorios",  "Construcciones", "Servicios",  "Panificadora", "Farmacia",     "Talleres",
                               "Metalúrgica",   "Textil",         "Maderera",   "Librería",     "Autoservicio", "Frigorífico",
                               "Bodegas",       "Inmobiliaria",   "Lácteos",    "Molinos",      "Plásticos",    "Electricidad",
                               "Sanitarios",    "Repuestos",      "Viveros",    "Aberturas",    "Pinturerías",  "Logística",
                               "Tecnología",    "Alimentos",      "Química"};
const char* const kPlaces[] = {"del Sur",    "del Norte",    "Patagónica",  "del Litoral", "Andina",
                               "Pampeana",   "Rioplatense",  "San Jorge",   "La Estrella", "El Ombú",
                               "del Centro", "Cuyana",       "del Plata",   "Los Andes",   "San Martín",
                               "Belgrano",   "La Esperanza", "El Progreso", "Santa Lucía", "Mediterránea"};
// Ends a company name. The longest, "e Hijos", is often what pushes a name over the limit in
// companyName, so the shorter forms turn up more often than an even draw would give.
const char* const kSocieties[] = {"S.A.", "S.R.L.", "S.A.S.", "S.H.", "e Hijos", "y Cía."};
const char* const kStreets[] = {
    "Av. Rivadavia",  "San Martín",   "Belgrano",      "Mitre",       "Sarmiento", "9 de Julio", "25 de Mayo",     "Moreno",
    "Av. Corrientes", "Av. Santa Fe", "Lavalle",       "Entre Ríos",  "Alsina",    "Urquiza",    "Güemes",         "Pellegrini",
    "Italia",         "España",       "Independencia", "Colón",       "Las Heras", "Alvear",     "Brown",          "French",
    "Paraguay",       "Tucumán",      "Maipú",         "Av. de Mayo", "Perón",     "Yrigoyen",   "Chacabuco",      "Dorrego",
    "Lamadrid",       "Balcarce",     "Castelli",      "Saavedra",    "Laprida",   "Necochea",   "Av. Libertador", "Bv. Oroño",
    "Catamarca",      "Junín",        "Rawson",        "Pueyrredón",  "Olazábal"};
// For persons only; a company's domain is made from its own brand in fillAccounts.
const char* const kMailDomains[] = {"gmail.com",       "hotmail.com",  "yahoo.com.ar", "outlook.com",
                                    "fibertel.com.ar", "arnet.com.ar", "speedy.com.ar"};

template <class T, std::size_t N>
constexpr std::size_t countOf(T (&)[N]) {
    return N;
}

// The source of all random choices, over one generator. Every call moves the generator on, so an
// added, removed or reordered draw changes everything drawn after it. The sequence of the engine
// is fixed by the C++ standard but the results of the distributions are not, so the same seed may
// give other values with another standard library.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_gen(seed) {}
    // From 0 to n - 1; n must be at least 1, because a distribution with its upper bound below the
    // lower one is undefined. That is why callers with a computed count guard it with qMax.
    int below(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(m_gen)); }
    // Both ends are included, and lo must not be above hi.
    int between(int lo, int hi) { return int(std::uniform_int_distribution<int>(lo, hi)(m_gen)); }
    // True for the draws 0 to percent - 1 out of 100. It takes a draw whatever the percentage,
    // even for 0 or 100.
    bool chance(int percent) { return below(100) < percent; }
    template <class T, std::size_t N>
    const T& pick(T (&a)[N]) {
        return a[below(int(N))];
    }
    // The result is text because leading zeros count: a number of eight digits must keep its eight
    // characters for cuitCheckDigit.
    QString digits(int n) {
        QString s(n, '0');
        for (int i = 0; i < n; ++i) s[i] = QChar('0' + below(10));
        return s;
    }
    // Picks a province in proportion to its weight: a point is drawn on the line of all weights,
    // and each weight is taken off until the point falls inside one. With r = 40, the 38 of Buenos
    // Aires does not cover it; 2 is left, which is below 14, so the second entry is chosen.
    const Province& province() {
        // Summed on the first call and shared by all generators, as the list never changes.
        static double total = 0;
        if (total == 0)
            for (const auto& p : provinces()) total += p.weight;
        double r = std::uniform_real_distribution<double>(0, total)(m_gen);
        for (const auto& p : provinces()) {
            if (r < p.weight) return p;
            r -= p.weight;
        }
        // Reached only if rounding in the subtractions leaves r just past the last weight; the
        // function still has to return a province.
        return provinces().front();
    }
private:
    std::mt19937_64 m_gen;
};

// Longer text comes back whole, never cut: fit("1", 4) gives three blanks and the 1, fit("12345",
// 4) gives 12345. Codes are compared as text, so a row that refers to a code must pad it to the
// same width as the table that defines it.
QString fit(const QString& s, int width) { // right-aligned in blanks, the form codes are stored in
    return s.size() >= width ? s : QString(width - s.size(), ' ') + s;
}

// Reduces a name to what a mail address takes. The decomposed form splits an accented letter into
// its base letter and a combining mark; the mark is beyond 127 and is dropped. Blanks and
// punctuation go as well: "Núñez" becomes nunez, "O'Brien" obrien and "del Sur" delsur.
QString ascii(const QString& s) {
    QString out;
    for (const QChar c : s.normalized(QString::NormalizationForm_D)) {
        if (c.unicode() < 128 && (c.isLetterOrNumber())) out += c.toLower();
    }
    return out;
}

// A CUIT "PP-NNNNNNNN-D" with the given prefix and a valid check digit.
QString makeCuit(Random& rnd, const QString& prefix, QString number = {}) {
    // A number passed in, such as a DNI padded to eight digits, is kept if it has a check digit
    // and otherwise gives way to a drawn one, so the CUIT need not contain the DNI it was asked
    // for. The prefix must have two digits: with another length no drawn number ever passes and
    // the loop does not end.
    for (;;) {
        if (number.isEmpty()) number = rnd.digits(8);
        const int d = cuitCheckDigit(prefix + number);
        if (d >= 0) return prefix + '-' + number + '-' + QString::number(d);
        number.clear(); // a check digit of 10 has no CUIT: draw another number
    }
}

// Formats a number as "(area) head-tail", the tail being the last four digits; a mobile gets "15-"
// before the head. A mobile's local number starts with 1 to 5 and a fixed line's with 4 to 6.
QString phone(Random& rnd, const QString& area, bool mobile) {
    // Area code without its 0 plus local number make ten digits: "011" leaves 10 - 2 = 8, "0221"
    // leaves 7 and "02477" leaves 6.
    const int local = 10 - (int(area.size()) - 1);
    QString n = rnd.digits(local);
    n[0] = QChar(mobile ? '1' + rnd.below(5) : '4' + rnd.below(3));
    if (n[0] == '0') n[0] = '4';
    const QString tail = n.right(4), head = n.left(n.size() - 4);
    return QStringLiteral("(%1) %2%3-%4").arg(area, mobile ? QStringLiteral("15-") : QString(), head, tail);
}

// ---- writing ----------------------------------------------------------------------------------

// Rows into one table through multi-row INSERT statements with bound parameters.
class BulkInsert {
public:
    // The connection is held by reference and must outlive the object. A statement binds rows
    // times columns values, 1,900 for the 19 columns of MA_CUENTASADIC at 100 rows; databases
    // limit the parameters of one statement, so a wider table may need a smaller batch.
    BulkInsert(Connection& conn, const QString& table, const QStringList& columns, int rowsPerStatement = 100)
        : m_conn(conn), m_table(table), m_columns(columns), m_rowsPer(rowsPerStatement) {
        m_full = statement(m_rowsPer);
        m_params.reserve(m_rowsPer * columns.size());
    }
    // The row's values are appended to one flat list, so they must come in the order of the
    // columns given to the constructor. Their number is checked only in builds with assertions. A
    // false result concerns the whole batch that this row completed, not necessarily the row
    // itself.
    bool add(const QVariantList& row) {
        Q_ASSERT(row.size() == m_columns.size());
        m_params += row;
        if (++m_rows == m_rowsPer) return flush();
        return true;
    }
    // Sends the rows still waiting. It must be called after the last add, since there is no
    // destructor to do it and a last incomplete batch would be lost without notice. With no rows
    // waiting it does nothing and succeeds.
    bool flush() {
        if (m_rows == 0) return true;
        // Full batches reuse the text prepared once; only a shorter one, usually the last, has its
        // statement built for its own number of rows.
        const QString sql = m_rows == m_rowsPer ? m_full : statement(m_rows);
        m_conn.executeBound(sql, m_params);
        // Cleared whether or not the statement worked, so the failed rows are not sent again by a
        // later flush. Callers stop at the first false.
        m_params.clear();
        m_rows = 0;
        if (!m_conn.errors().isEmpty()) {
            m_error = m_table + ": " + m_conn.errors().first().description;
            return false;
        }
        return true;
    }
    QString error() const { return m_error; }
private:
    // For two rows of three columns the values part is (?,?,?),(?,?,?). Table and column names are
    // pasted into the text and only the values are bound, so the names must be constants of the
    // program and never data.
    QString statement(int rows) const {
        QString one = QStringLiteral("(") + QStringList(QList<QString>(m_columns.size(), QStringLiteral("?"))).join(',') + ')';
        QStringList values(QList<QString>(rows, one));
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(m_table, m_columns.join(','), values.join(','));
    }
    Connection& m_conn;
    QString m_table;
    QStringList m_columns;
    int m_rowsPer;
    // Rows waiting in m_params, which holds this many times the number of columns; flush resets
    // both together.
    int m_rows = 0;
    QString m_full;
    QVariantList m_params;
    QString m_error;
};

// Writes a short list of rows in batches of 50 and does the final flush itself, so the rows are in
// the table when it returns true. An empty list succeeds without a statement. The error pointer
// must not be null, and its text begins with the name of the table.
bool insertRows(Connection& conn, const QString& table, const QStringList& columns, const QList<QVariantList>& rows,
                QString* error) {
    BulkInsert bulk(conn, table, columns, 50);
    for (const auto& r : rows)
        if (!bulk.add(r)) {
            *error = bulk.error();
            return false;
        }
    if (!bulk.flush()) {
        *error = bulk.error();
        return false;
    }
    return true;
}

// The code tables the look-ups consult: a few rows each, so every look-up rule has rows to show.
bool fillLookupTables(Connection& conn, QString* error) {
    struct Codes {
        const char* table;
        const char* key;
        const char* desc;
        QList<QVariantList> rows;
    };
    // These tables need just a code and a text. Codes padded with fit are those stored in four
    // characters. In the tree tables the parent is the start of the code: 010101 (hammers) hangs
    // from 0101 (hand tools), and that from 01 (tools).
    const QList<Codes> tables = {
        {"V_TA_VENDEDORES", "IDVENDEDOR", "NOMBRE", {{fit("1", 4), "Martín Gómez"}, {fit("2", 4), "Laura Pérez"}}},
        {"V_TA_TECNICOS", "IDTECNICO", "NOMBRE", {{fit("1", 4), "Jorge Ibáñez"}, {fit("2", 4), "Sofía Ruiz"}}},
        {"V_TA_Tareas", "IdTarea", "Descripcion", {{fit("1", 4), "Instalación"}, {fit("2", 4), "Mantenimiento"}}},
        {"V_TA_Unidad", "IdUnidad", "Descripcion", {{"UN", "Unidad"}, {"KG", "Kilogramo"}, {"LT", "Litro"}}},
        {"V_TA_Rubros", "IDRubro", "DESCRIPCION", {{fit("1", 4), "Ferretería"}, {fit("2", 4), "Pinturería"}}},
        {"V_TA_Bancos",
         "IDBanco",
         "DESCRIPCION",
         {{fit("11", 4), "Banco de la Nación Argentina"}, {fit("14", 4), "Banco Provincia"}}},
        {"V_TA_PERCEPCION",
         "IDPERCEPCION",
         "DESCRIPCION",
         {{fit("1", 4), "Percepción IIBB Buenos Aires"}, {fit("2", 4), "Percepción IVA"}}},
        {"V_TA_MotivoVta", "IDMotivoVta", "DESCRIPCION", {{fit("1", 4), "Venta mostrador"}, {fit("2", 4), "Venta telefónica"}}},
        {"V_TA_MotivoCpra", "IDMotivoCpra", "DESCRIPCION", {{fit("1", 4), "Reposición"}, {fit("2", 4), "Importación"}}},
        {"V_TA_categoria", "IDCategoria", "DESCRIPCION", {{fit("1", 4), "Categoría A"}, {fit("2", 4), "Categoría B"}}},
        {"VT_TA_Cpte", "Codigo", "Descripcion", {{"FA", "Factura A"}, {"FB", "Factura B"}, {"NC", "Nota de crédito"}}},
        {"TA_CCOSTO",
         "CODIGO",
         "DESCRIPCION",
         {{"1", "Administración"}, {"11", "Contaduría"}, {"12", "Sistemas"}, {"2", "Comercial"}, {"21", "Ventas"}}},
        {"MA_POSICIONES",
         "IDPOSICION",
         "DESCRIPCION",
         {{"01", "Aduana"}, {"0101", "Importación temporal"}, {"02", "Exportación"}}},
        {"V_TA_FAMILIAS",
         "IdFamilia",
         "Descripcion",
         {{"01", "Herramientas"},
          {"0101", "Herramientas manuales"},
          {"010101", "Martillos"},
          {"02", "Pinturas"},
          {"0201", "Látex"}}},
        {"V_MA_EMAIL", "Evento", "Descripcion", {{"FACTURA", "Envío de facturas"}, {"RECIBO", "Envío de recibos"}}},
    };
    for (const Codes& t : tables)
        if (!insertRows(conn, QString::fromLatin1(t.table), {QString::fromLatin1(t.key), QString::fromLatin1(t.desc)}, t.rows,
                        error))
            return false;
    if (!insertRows(conn, "V_TA_RETENCIONES", {"IDRETENCION", "DESCRIPCION", "Tipo"},
                    {{fit("1", 4), "Retención de Ganancias", "GAN"}, {fit("2", 4), "Retención de IVA", "IVA"}}, error))
        return false;
    if (!insertRows(conn, "V_TA_STATUS", {"CodigoEstado", "Descripcion", "Tipo"},
                    {{fit("1", 4), "Pendiente", "OT"}, {fit("2", 4), "Terminado", "OT"}}, error))
        return false;
    if (!insertRows(conn, "V_TA_DEPOSITO", {"IdDeposito", "Descripcion", "Unidad", "UnidadNegocio"},
                    {{fit("1", 4), "Depósito central", "UN", fit("1", 4)}, {fit("2", 4), "Sucursal Norte", "UN", fit("1", 4)}},
                    error))
        return false;
    // Articles in their stored forms (codes right-aligned in 25, lists in 4), bought from the first
    // supplier, with a sale list kept at cost plus mark-up and the supplier's cost list: saving
    // that supplier with new discounts re-costs them.
    const QString proveedor = QString::fromLatin1(kTituloProveedores) + QStringLiteral("000001");
    // The keys shared by the articles, their stock, their prices and the brand update below. They
    // are padded to 25 once here because the tables are matched by this exact text, which
    // fillComprobantesTipos and fillCuentaCorriente also build for the lines of their vouchers.
    const QString mar = fit("MAR001", 25), des = fit("DES010", 25), l20 = fit("LAT020", 25), l04 = fit("LAT004", 25);
    // The rows differ on purpose to cover several cases: the first two articles have a supplier
    // and the paints have none, and the last one is suspended and has the reduced rate of 10.5.
    if (!insertRows(conn, "V_MA_ARTICULOS",
                    {"IDARTICULO", "DESCRIPCION", "PRECIO1", "SUSPENDIDO", "PuntoPedido", "IdRubro", "IdFamilia", "DescMarca",
                     "CUENTAPROVEEDOR", "IdUnidad", "COSTO", "PRECIO2", "TasaIVA", "Exento", "CodigoBarra", "CodigoArtProveedor"},
                    {{mar, "Martillo carpintero 500 g", 8500.0, 0, 10.0, fit("1", 4), "010101", "Bahco", proveedor, fit("UN", 4),
                      8500.0, 0.0, 21.0, 0, fit("7790001000017", 25), fit("BH-500", 25)},
                     {des, "Destornillador plano 6 mm", 2300.0, 0, 0.0, fit("1", 4), "0101", "Stanley", proveedor, fit("UN", 4),
                      2300.0, 0.0, 21.0, 0, fit("7790001000024", 25), fit("ST-6", 25)},
                     {l20, "Látex interior blanco 20 l", 45200.0, 0, 5.0, fit("2", 4), "0201", "Alba", tv::nullValue(),
                      fit("UN", 4), 45200.0, 0.0, 21.0, 0, fit("7790002000016", 25), tv::nullValue()},
                     {l04, "Látex exterior 4 l", 15100.0, 1, 0.0, fit("2", 4), "0201", "Sherwin", tv::nullValue(), fit("UN", 4),
                      15100.0, 0.0, 10.5, 0, fit("7790002000023", 25), tv::nullValue()}},
                    error))
        return false;
    // LAT020 is split between two deposits, 2 + 8 = 10: above its PuntoPedido of 5 in total but
    // below it in the first deposit. LAT004 has no stock row at all.
    if (!insertRows(conn, "Stk_Stock_UDKG", {"IDArticulo", "IdDeposito", "CantidadUD"},
                    {{mar, fit("1", 4), 25.0}, {des, fit("1", 4), 4.0}, {l20, fit("1", 4), 2.0}, {l20, fit("2", 4), 8.0}}, error))
        return false;
    // The prices of list 1 are cost plus 30 % plus 21 % VAT: 8500 x 1.30 x 1.21 = 13370.5 and 2300
    // x 1.573 = 3617.9. Change a cost and these must be worked out again, as must the costs of
    // list 10, which repeat those of the articles. List 2 has no mark-up and holds prices without
    // VAT.
    if (!insertRows(
            conn, "V_MA_Precios",
            {"IdArticulo", "idlista", "TIPOLISTA", "NOMBRE", "PRECIO", "PRECIO4", "Utilidad", "CONIVA", "CUENTAPROVEEDOR",
             "PRECIO1", "COSTO", "DESDETRIGGER"},
            {{mar, fit("1", 4), "V", "Mostrador", 13370.5, 13370.5, 30.0, 1, tv::nullValue(), tv::nullValue(), tv::nullValue(),
              0},
             {des, fit("1", 4), "V", "Mostrador", 3617.9, 3617.9, 30.0, 1, tv::nullValue(), tv::nullValue(), tv::nullValue(), 0},
             {mar, fit("2", 4), "V", "Mayorista", 8000.0, 8000.0, 0.0, 0, tv::nullValue(), tv::nullValue(), tv::nullValue(), 0},
             {l20, fit("2", 4), "V", "Mayorista", 43000.0, 43000.0, 0.0, 0, tv::nullValue(), tv::nullValue(), tv::nullValue(), 0},
             {mar, fit("10", 4), "C", "Costos proveedor", tv::nullValue(), tv::nullValue(), tv::nullValue(), 0, proveedor, 8500.0,
              8500.0, 0},
             {des, fit("10", 4), "C", "Costos proveedor", tv::nullValue(), tv::nullValue(), tv::nullValue(), 0, proveedor, 2300.0,
              2300.0, 0}},
            error))
        return false;
    // The article window: the names of the sale lists, the brands, and the demo articles' brand
    // and sale price.
    if (!insertRows(conn, "V_MA_PRECIOSCAB", {"IdLista", "TIPOLISTA", "Nombre"},
                    {{fit("1", 4), "V", "Mostrador"}, {fit("2", 4), "V", "Mayorista"}}, error))
        return false;
    if (!insertRows(conn, "V_TA_TipoArticulo", {"IdTipo", "Descripcion"},
                    {{fit("1", 4), "Bahco"}, {fit("2", 4), "Stanley"}, {fit("3", 4), "Alba"}, {fit("4", 4), "Sherwin"}}, error))
        return false;
    // Pairs an article with its code in V_TA_TipoArticulo, inserted just above. The brand names
    // repeat the DescMarca of the article rows, so both places must change together.
    const QString marcas[][2] = {{mar, "1"}, {des, "2"}, {l20, "3"}, {l04, "4"}};
    // An UPDATE returns no rows, so a closed recordset alone does not mean failure; the step stops
    // only when the connection reports an error as well.
    for (const auto& m : marcas)
        if (!conn.executeBound("UPDATE V_MA_ARTICULOS SET idTipo = ?, Precio = PRECIO1 WHERE IDARTICULO = ?",
                               {fit(m[1], 4), m[0]})
                 ->isOpen() &&
            !conn.errors().isEmpty()) {
            if (error) *error = conn.errors().first().description;
            return false;
        }
    // Takes the numbers 1 and 2. Later fillCardExtras looks up the highest number in use and goes
    // on from 3, so rows may be added here without touching it.
    if (!insertRows(conn, "MA_CONTACTOS", {"idContacto", "Nombre_y_Apellido", "Domicilio", "Localidad", "Telefono"},
                    {{1, "Ana Fernández", "Av. Corrientes 1500", "CABA", "011 4321-0000"},
                     {2, "Pablo Sosa", "San Martín 250", "Rosario", "0341 421-1111"}},
                    error))
        return false;
    // This code is padded on the right to 16 characters, "A15" and thirteen blanks, unlike the
    // left-padded codes of the other tables.
    if (!insertRows(conn, "MA_DESTINATARIOS", {"Cliente", "Codigo", "Sucursal", "Nombre", "Domicilio"},
                    {{"0001", QString("A15").leftJustified(16), "000002", "Depósito Barracas", "Iriarte 2300"}}, error))
        return false;
    if (!insertRows(conn, "VT_MAPINFO_CALLES", {"STREET"}, {{"Av. Rivadavia"}, {"Av. Corrientes"}}, error)) return false;
    return insertRows(conn, "MAPINFO_LOCALIDADES", {"LOCALIDAD", "PARTIDO", "Cod_postal"},
                      {{"Banfield", "Lomas de Zamora", "1828"}, {"Olivos", "Vicente López", "1636"}}, error);
}

// Fills the tables that the accounts refer to by code, then the look-up tables, the users and the
// title accounts. The only draw it takes from rnd is the company's CUIT, but that comes before all
// the accounts, so another draw here would change every one of them.
bool fillCodeTables(Connection& conn, const Options& o, Random& rnd, QString* error) {
    QList<QVariantList> rows;
    // The accounts use codes 1 (CUIT) and 3 (DNI); fillAccounts writes them as literals, so
    // renumbering must be done in both places.
    rows = {{fit("1", 4), "CUIT"},      {fit("2", 4), "CUIL"}, {fit("3", 4), "DNI"},
            {fit("4", 4), "Pasaporte"}, {fit("5", 4), "L.E."}, {fit("6", 4), "L.C."}};
    if (!insertRows(conn, "TA_TIPODOCUMENTO", {"Codigo", "Descripcion"}, rows, error)) return false;

    // The letters are also decided in letraCuenta, which tests the codes 1, 8 and 9 itself and
    // does not read this table. A change of code or letter here has to be repeated there, or the
    // vouchers will carry another letter than the one listed.
    rows = {{fit("1", 4), "Responsable Inscripto", "RI", "A"},  {fit("4", 4), "Exento", "EX", "B"},
            {fit("5", 4), "Consumidor Final", "CF", "B"},       {fit("6", 4), "Monotributo", "MT", "B"},
            {fit("8", 4), "Proveedor del Exterior", "PE", "E"}, {fit("9", 4), "Cliente del Exterior", "CE", "E"}};
    if (!insertRows(conn, "TA_CONDIVA", {"CODIGO", "DESCRIPCION", "Abreviatura", "LetraFactura"}, rows, error)) return false;

    rows = {{fit("1", 4), "Argentina"}, {fit("2", 4), "Uruguay"},  {fit("3", 4), "Chile"},
            {fit("4", 4), "Brasil"},    {fit("5", 4), "Paraguay"}, {fit("6", 4), "Bolivia"}};
    if (!insertRows(conn, "TA_PAISES", {"CODIGO", "DESCRIPCION"}, rows, error)) return false;

    rows.clear();
    QList<QVariantList> cps;
    // One pass makes both lists, the provinces and their towns, so the province code of a town is
    // the same text as the one in TA_ESTADOS.
    for (const auto& p : provinces()) {
        rows.append({p.code, QString::fromUtf8(p.name), fit("1", 4)});
        for (const auto& c : p.cities) cps.append({QString::fromLatin1(c.cp), QString::fromUtf8(c.name), p.code});
    }
    if (!insertRows(conn, "TA_ESTADOS", {"CODIGO", "DESCRIPCION", "IdPais"}, rows, error)) return false;
    if (!insertRows(conn, "ta_codigospostales", {"cp", "Localidad", "idProvincia"}, cps, error)) return false;

    rows = {{fit("1", 4), "Mayorista"}, {fit("2", 4), "Minorista"}, {fit("3", 4), "Distribuidor"}, {fit("4", 4), "Gobierno"}};
    if (!insertRows(conn, "TA_CLASIFICACIONES", {"CODIGO", "DESCRIPCION"}, rows, error)) return false;

    // Quoted in pesos, which are therefore 1.0. Codes 1 to 3 are those fillSaldos gives to unpaid
    // vouchers.
    rows = {{fit("1", 4), "Pesos", "$", 1.0}, {fit("2", 4), "Dólares", "U$S", 1000.0}, {fit("3", 4), "Euros", "€", 1100.0}};
    if (!insertRows(conn, "TA_MONEDAS", {"CODIGO", "DESCRIPCION", "Simbolo", "Cotizacion"}, rows, error)) return false;

    // The types CL and PR are what fillAccounts writes in the TipoVista of each customer and
    // supplier.
    rows = {{"Clientes", "CL", "Deudores por ventas"}, {"Proveedores", "PR", "Proveedores"}};
    if (!insertRows(conn, "TA_VISTAS", {"NOMBRE", "TipoVista", "Descripcion"}, rows, error)) return false;

    // Drawn once and used twice, for the business unit here and for the CUIT key of the
    // configuration below, so the two agree.
    const QString companyCuit = makeCuit(rnd, "30");
    rows = {{fit("1", 4), "Casa Central", "Demo Comercial S.A.", companyCuit, "0001", QDateTime(QDate(2001, 3, 1), QTime(0, 0)),
             "901-123456-7", fit("1", 4), "Av. Rivadavia 1234, Palermo"}};
    if (!insertRows(conn, "TA_UNIDADNEGOCIO",
                    {"codigo", "Descripcion", "razon_social", "Cuit", "PDV", "InicioActividades", "IngresosBrutos",
                     "CondicionIva", "Domicilio"},
                    rows, error))
        return false;

    // The digit counts describe how an account code is cut into levels: 1, then 1 + 1 for 11, then
    // 1 + 1 + 2 for 1103. The 6 of DIGITOS_CUENTA is the width of the number that the fill steps
    // append to a title, so the two must change together.
    rows = {{"DIGITOS_CAPITULO", "DATOS", "1"},
            {"DIGITOS_SUBCAPITULO", "DATOS", "1"},
            {"DIGITOS_RUBRO", "DATOS", "2"},
            {"DIGITOS_SUBRUBRO", "DATOS", "2"},
            {"DIGITOS_CUENTA", "DATOS", "6"},
            {"DIGITOS_SUBCUENTA", "DATOS", "0"},
            {"TITULOCLIENTES", "DATOS", QString::fromLatin1(kTituloClientes)},
            {"TITULOPROVEEDORES", "DATOS", QString::fromLatin1(kTituloProveedores)},
            {"RAZONSOCIAL", "DATOS", "Demo Comercial S.A."},
            {"NOMBRE", "DATOS", "Demo Comercial S.A."},
            {"CUIT", "DATOS", companyCuit},
            {"CONDIVAEMPRESA", "DATOS", "1"},
            // The rest of the issuer's data its vouchers print.
            {"INICIOACTIVIDADES", "DATOS", "01/03/2012"},
            {"NROINGRESOSBRUTOS", "DATOS", "901-712345-6"},
            {"CALLE", "DATOS", "Av. Rivadavia"},
            {"NUMERO", "DATOS", "4520"},
            {"CPOSTAL", "DATOS", "1424"},
            {"LOCALIDAD", "DATOS", "Caballito"},
            {"PROVINCIA", "DATOS", "Ciudad Autónoma de Buenos Aires"},
            {"TELEFONO", "DATOS", "011 4901-2200"},
            {"SS_CONFIDENCIALIDAD", "DATOS", "NO"},
            // VAT rates, and the condition of the unit with a tax number of its own.
            {"PIVA", "DATOS", "21"},
            {"PIVAREC", "DATOS", "10.5"},
            {"CONDICIONIVA_UN_1", "DATOS", "1"},
            // A supplier's new discounts re-cost its articles from their list price (class 1),
            // and the sale lists follow the costs.
            {"ClasePrecioListaProv", "DATOS", "1"},
            {"CantidadDecimalesArticulos", "DATOS", "2"},
            {"RespetarMKUP", "DATOS", "SI"}};
    // The rows above give only the first three of the five columns. This adds a null VALORAUX and
    // a PoliticaNegocio of 0; without it the values would not match the column list.
    for (auto& r : rows) r << tv::nullValue() << 0;
    if (!insertRows(conn, "TA_CONFIGURACION", {"CLAVE", "GRUPO", "VALOR", "VALORAUX", "PoliticaNegocio"}, rows, error))
        return false;

    // Each user's password in the one-way form, with a salt of its own.
    const QString adminHash = tv::Util::hashPassword(o.adminPassword);
    // Both users share the password given in the options, but it is hashed again rather than
    // copied so that the two stored texts do not coincide.
    const QString operatorHash = tv::Util::hashPassword(o.adminPassword);
    // An empty hash means the calculation failed; stopping here keeps a user without a password
    // from being stored.
    if (adminHash.isEmpty() || operatorHash.isEmpty()) {
        *error = "no se pudo calcular la clave de los usuarios";
        return false;
    }
    rows = {{"ADMIN", "ORVO", adminHash, 1, "Administrador", fit("1", 4), 1},
            {"OPERADOR", "ORVO", operatorHash, 0, "Operador de ventas", fit("1", 4), 0}};
    if (!insertRows(conn, "TA_USUARIOS",
                    {"NOMBRE", "SISTEMA", "Password", "Administrador", "NombreCompleto", "UNegocio", "verproforma"}, rows, error))
        return false;
    rows = {{"CLI01", "cliepro 1", "Actualización de Clientes"}, {"PRO01", "cliepro 2", "Actualización de Proveedores"}};
    if (!insertRows(conn, "TA_MENU", {"Clave", "Proceso", "Nombre"}, rows, error)) return false;
    // Grants by the Clave of TA_MENU: ADMIN gets both windows and OPERADOR only the customers'
    // one, so a restricted user can be tried as well.
    rows = {{"ADMIN", "CLI01"}, {"ADMIN", "PRO01"}, {"OPERADOR", "CLI01"}};
    if (!insertRows(conn, "TA_TAREAS", {"USUARIO", "TAREA"}, rows, error)) return false;

    // Loaded here because the accounts come after this function: the look-ups bring the articles'
    // supplier code, which is built from the title and only gets its account in fillAccounts.
    if (!fillLookupTables(conn, error)) return false;
    // What the account card shows besides the account.
    rows = {{fit("1", 4), "Contado", 0, ""},
            {fit("2", 4), "Cuenta corriente 30 dias", 30, ""},
            {fit("3", 4), "Cuenta corriente 60 dias", 60, "C"},
            {fit("4", 4), "Tarjeta de credito", 0, "V"}};
    // Accounts are created with condition 1, and fillCardExtras gives supplier discounts for
    // conditions 1 to 3.
    if (!insertRows(conn, "V_TA_CPRA_VTA", {"IDCOND_CPRA_VTA", "Descripcion", "CantidadDias", "HABILITADOPARA"}, rows, error))
        return false;
    // The table name differs only in case from the VT_TA_Cpte filled by fillLookupTables. The
    // codes added here are others than its FA, FB and NC, so none is entered twice.
    rows = {{"FC", "Factura"}, {"FP", "Factura Proforma"}, {"RM", "Remito"}, {"NP", "Nota de Pedido"}};
    if (!insertRows(conn, "VT_TA_CPTE", {"CODIGO", "Descripcion"}, rows, error)) return false;
    rows = {{"FacturaAutomatica", "DATOS", "SI"},
            {"UsaListasDePrecios", "DATOS", "SI"},
            {"AgenteDeRetencion", "DATOS", "SI"},
            {"THEME", "DATOS", "2"}};
    // The same two trailing columns as for the first set of keys.
    for (auto& r : rows) r << tv::nullValue() << 0;
    if (!insertRows(conn, "TA_CONFIGURACION", {"CLAVE", "GRUPO", "VALOR", "VALORAUX", "PoliticaNegocio"}, rows, error))
        return false;

    // Title accounts of the chart down to the two that customers and suppliers hang from.
    rows = {{"1", "ACTIVO"},
            {"11", "ACTIVO CORRIENTE"},
            {"1103", "CREDITOS POR VENTAS"},
            {QString::fromLatin1(kTituloClientes), "DEUDORES POR VENTAS"},
            {"2", "PASIVO"},
            {"21", "PASIVO CORRIENTE"},
            {"2101", "DEUDAS COMERCIALES"},
            {QString::fromLatin1(kTituloProveedores), "PROVEEDORES"}};
    // Marks them as titles (Titulo = 1), while the accounts made by fillAccounts carry 0. They
    // count in the check that generate makes on MA_CUENTAS, so once they are stored a second run
    // is refused even if no account was asked for.
    for (auto& r : rows) r << 1 << 0 << tv::nullValue();
    return insertRows(conn, "MA_CUENTAS", {"CODIGO", "DESCRIPCION", "Titulo", "PideVencimiento", "TipoVista"}, rows, error);
}

struct Person {
    QString name;
    // May hold two given names. Mail addresses and contacts take only the first, by cutting at the
    // blank.
    QString first;
    QString surname;
    // Chooses the list of given names and, later, the prefix 27 when the person gets a CUIT.
    bool female;
};

// Draws a name in the form "Surname, Given", with a second given name in 35 % of the cases. The
// number of draws therefore varies from one person to the next.
Person person(Random& rnd) {
    Person p;
    p.female = rnd.chance(50);
    p.surname = QString::fromUtf8(rnd.pick(kSurnames));
    p.first = QString::fromUtf8(p.female ? rnd.pick(kFemaleNames) : rnd.pick(kMaleNames));
    if (rnd.chance(35)) p.first += ' ' + QString::fromUtf8(p.female ? rnd.pick(kFemaleNames) : rnd.pick(kMaleNames));
    p.name = p.surname + ", " + p.first;
    // The longest surname and two of the longest given names make 9 + 2 + 9 + 1 + 9 = 30
    // characters, so the present lists always fit. The cut to a single given name matters once a
    // longer entry is added.
    if (p.name.size() > 30) p.name = p.surname + ", " + p.first.section(' ', 0, 0);
    return p;
}

// A company name, and the part of it that makes its mail domain.
QString companyName(Random& rnd, QString* brand) {
    // Draws whole names until one has at most 30 characters. "Construcciones del Litoral e Hijos"
    // has 34 and is thrown away, "Textil Andina S.A." has 18 and stays. Each attempt overwrites
    // brand, which must not be null and ends up matching the name returned.
    for (;;) {
        const QString trade = QString::fromUtf8(rnd.pick(kTrades));
        *brand = rnd.chance(50) ? QString::fromUtf8(rnd.pick(kPlaces)) : QString::fromUtf8(rnd.pick(kSurnames));
        const QString n = trade + ' ' + *brand + ' ' + QString::fromUtf8(rnd.pick(kSocieties));
        if (n.size() <= 30) return n;
    }
}

// What the first accounts carry on their cards: a note with formatting, gross-income data,
// contacts, an automatic-invoicing plan, a supplier's discounts per condition, custom fields.
bool fillCardExtras(Connection& conn, const Options& o, int customers, Random& rnd, QString* error) {
    const int suppliers = o.accounts - customers;
    // Must give the same code as fillAccounts, since the rows written here refer to the accounts
    // by that text alone. Number 1 becomes the title followed by 000001.
    auto code = [](bool customer, int n) {
        return QString::fromLatin1(customer ? kTituloClientes : kTituloProveedores) +
               QStringLiteral("%1").arg(n, 6, 10, QChar('0'));
    };
    QList<QVariantList> obs, contacts, links, plans, lines, discounts;
    static const char* const rubros[] = {"Ferreteria", "Almacen", "Farmacia", "Libreria", "Corralon", "Kiosco"};
    // Contacts are numbered after the highest number already stored: the links below name them.
    int contactId = 1;
    // On an empty table MAX is null, which converts to 0, and numbering starts at 1. With the two
    // contacts of fillLookupTables it starts at 3.
    if (auto rs = conn.execute(QStringLiteral("SELECT MAX(idContacto) FROM MA_CONTACTOS")); rs && rs->isOpen() && !rs->eof())
        contactId = rs->value(0).toInt() + 1;
    for (int i = 1; i <= qMin(customers, 200); ++i) {
        const QString c = code(true, i);
        // The accents are written as \'f3 and the like, codes of the Windows-1252 page named in
        // the header, to keep the text in plain ASCII. The first argument is a year from 2000 to
        // 2023, the second an amount from 10000 to 90000.
        const QString rtf =
            QStringLiteral(
                "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red192\\green0\\blue0;}"
                "\\pard\\f0\\fs20 Cliente desde \\b %1\\b0 . \\cf1 Atenci\\'f3n:\\cf0  entregar por la ma\\'f1ana.\\par"
                "{\\pntext\\'B7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'B7}}\\i Pedido m\\'ednimo $ %2\\i0\\par}")
                .arg(2000 + rnd.below(24))
                .arg(rnd.between(10, 90) * 1000);
        // The draws inside a braced list are taken from left to right by the rules of the
        // language, so the order of the columns is also the order of the draws: moving one changes
        // the rows that follow.
        obs.append({c, 0, rtf, QStringLiteral("%1").arg(rnd.below(12), 2, 10, QChar('0')),
                    QStringLiteral("0%1").arg(rnd.below(3)), rnd.chance(30) ? "1" : "0"});
        // None, one or two contacts. The count is drawn once, before the loop, and not again at
        // each turn.
        for (int k = 0, n = rnd.below(3); k < n; ++k) {
            const Person p = person(rnd);
            contacts.append({contactId, p.first.section(' ', 0, 0) + ' ' + p.surname,
                             QString::fromLatin1(rnd.chance(50) ? "Compras" : "Administracion"), c});
            // The contact and its link must carry the same number, so it moves on only here, after
            // both have used it.
            links.append({contactId++, c});
        }
        // Customers 1, 5, 9 and so on up to 200. The same test in fillFacturacionAut skips them,
        // so that no customer gets two plans; change one and the other must follow.
        if (i % 4 == 1) {
            plans.append({c, 0, "FC", "Abono mensual de servicio", "Mensual", 1, fit("1", 4)});
            lines.append({c, 0, "Abono <PERIODO>", double(rnd.between(20, 90)) * 1000.0, 0, 0});
            // An instalment line: number 3 of 12. The subscription line above has 0 and 0, as it
            // has no end.
            if (rnd.chance(50)) lines.append({c, 0, "Mantenimiento", 15000.0, 3, 12});
        }
    }
    for (int i = 1; i <= qMin(suppliers, 200); ++i) {
        const QString c = code(false, i);
        // Each condition has a 60 % chance of a row, so a supplier may have discounts for all
        // three or for none. The first goes up to 14 and the second up to 4; the other three stay
        // at 0.
        for (const char* cond : {"1", "2", "3"})
            if (rnd.chance(60)) discounts.append({c, fit(cond, 4), double(rnd.below(15)), double(rnd.below(5)), 0.0, 0.0, 0.0});
        if (i <= 50)
            obs.append({c, 0, QStringLiteral("{\\rtf1\\ansi Proveedor con entrega en \\b 48 hs\\b0 .\\par}"), "06", "00", "0"});
    }
    if (!insertRows(conn, "MA_CUENTASOBS", {"codigo", "Sucursal", "NOTA", "concepto", "situacionib", "convenio"}, obs, error) ||
        !insertRows(conn, "MA_CONTACTOS", {"idContacto", "Nombre_y_Apellido", "Cargo", "CuentaRel"}, contacts, error) ||
        !insertRows(conn, "MA_CONTACTOS_CUENTAS", {"IDCONTACTO", "CUENTA"}, links, error) ||
        !insertRows(conn, "MA_CUENTAS_AUTOCPTES",
                    {"CUENTA", "SUCURSALCUENTA", "TC", "CONCEPTO", "PERIODICIDAD", "ACTIVO", "UNEGOCIO"}, plans, error) ||
        !insertRows(conn, "MA_CUENTAS_AUTOCPTESDET",
                    {"CUENTA", "SUCURSALCUENTA", "DETALLE", "IMPORTE", "NroUltimaCuota", "Cuotas"}, lines, error) ||
        !insertRows(conn, "C_PROVEEDORES_CCOMPRA",
                    {"IDPROVEEDOR", "IDCOND_CPRA_VTA", "PORDTO1", "PORDTO2", "PORDTO3", "PORDTO4", "PORDTO5"}, discounts, error))
        return false;
    // Custom fields and a release to invoice with overdue vouchers for a few customers.
    for (int i = 1; i <= qMin(customers, 20); ++i) {
        // Updates rows that must already be in MA_CUENTASADIC, which is why fillAccounts flushes
        // before it calls this function. The bound of the draw, 6, is the number of entries in
        // rubros.
        conn.executeBound(
            "UPDATE MA_CUENTASADIC SET P_Rubro = ?, P_Aniversario = ? WHERE CODIGO = ?",
            {QString::fromLatin1(rubros[rnd.below(6)]), QStringLiteral("%1/03").arg(1 + rnd.below(28)), code(true, i)});
        // Customers 5, 10, 15 and 20.
        if (i % 5 == 0)
            conn.executeBound("INSERT INTO MA_CUENTAS_LIBERADAS (CUENTA, USUARIO) VALUES (?, 'ADMIN')", {code(true, i)});
    }
    if (!conn.errors().isEmpty()) {
        *error = conn.errors().first().description;
        return false;
    }
    return true;
}

// Creates the accounts, all the customers first and then the suppliers, each as one row in
// MA_CUENTAS and one in MA_CUENTASADIC. Both writers use the same batch size and are fed in step,
// so the main rows of a batch are sent just before their details. The order of the draws in the
// loop decides the whole company for a seed.
bool fillAccounts(Connection& conn, const Options& o, Random& rnd, QString* error, const std::function<void(int)>& progress) {
    BulkInsert main(conn, "MA_CUENTAS",
                    {"CODIGO", "DESCRIPCION", "Titulo", "PideVencimiento", "TipoVista", "Libro_IVA_Ventas", "Libro_IVA_Compras",
                     "Moneda", "BLOQUEO", "Dada_De_Baja"});
    BulkInsert adic(conn, "MA_CUENTASADIC",
                    {"CODIGO", "CONTACTO", "CALLE", "NUMERO", "CPOSTAL", "LOCALIDAD", "PROVINCIA", "PAIS", "TELEFONO", "FAX",
                     "MAIL", "DOCUMENTO_TIPO", "NUMERO_DOCUMENTO", "IVA", "IDCOND_Cpra_Vta", "Clase", "LIMITE_CREDITO",
                     "fechahora_grabacion", "Zona"});
    // Multiplied in 64 bits because 30 million accounts at 80 % would overflow an int. The
    // division rounds down: 7 accounts at 50 % give 3 customers and 4 suppliers. The later steps
    // repeat this formula to know which codes exist, so it must stay the same in all of them.
    const int customers = int(qint64(o.accounts) * o.customersPercent / 100);
    const QString moneda = fit("1", 4);
    const QString argentina = fit("1", 4);
    const QString condicion = fit("1", 4);
    // Wall-clock stamps without a time zone: local time would consult the zone files per row.
    const QDate firstDay(2015, 1, 1);
    for (int i = 0; i < o.accounts; ++i) {
        const bool isCustomer = i < customers;
        // Suppliers start again from 1 under their own title. With 7 customers, i = 6 is customer
        // 7 and i = 7 is supplier 1.
        const int number = isCustomer ? i + 1 : i - customers + 1;
        const QString code = QString::fromLatin1(isCustomer ? kTituloClientes : kTituloProveedores) +
                             QStringLiteral("%1").arg(number, 6, 10, QChar('0'));
        const bool isPerson = rnd.chance(isCustomer ? 60 : 20);
        QString name, contact, mailUser, iva, docType, docNumber, brand;
        if (isPerson) {
            const Person p = person(rnd);
            name = p.name;
            mailUser = ascii(p.first.section(' ', 0, 0)) + '.' + ascii(p.surname);
            const int r = rnd.below(100);
            // One draw split by thresholds: 50 % final consumers, 35 % code 6, 10 % registered and
            // 5 % exempt. The letter of the account's vouchers follows from this code through
            // letraCuenta, so these shares also decide how many customers get letter A.
            iva = fit(r < 50 ? "5" : r < 85 ? "6" : r < 95 ? "1" : "4", 4);
            // Only a final consumer may be identified by a DNI, in 70 % of the cases; everyone
            // else gets a CUIT. The second draw is taken only when the first test holds.
            if (iva == fit("5", 4) && rnd.chance(70)) {
                docType = fit("3", 4);
                docNumber = QString::number(rnd.between(5000000, 45999999));
            } else {
                docType = fit("1", 4);
                // Padded with zeros to eight digits, 5123456 becoming 05123456, because makeCuit
                // would replace a shorter number with a drawn one. The DNI stored on its own above
                // is left without padding.
                const QString dni = QStringLiteral("%1").arg(rnd.between(5000000, 45999999), 8, 10, QChar('0'));
                docNumber = makeCuit(rnd, p.female ? "27" : (rnd.chance(90) ? "20" : "23"), dni);
            }
        } else {
            name = companyName(rnd, &brand);
            // A company has a person as its contact. For a person's own account the contact stays
            // empty and is stored as null.
            const Person c = person(rnd);
            contact = c.first.section(' ', 0, 0) + ' ' + c.surname;
            mailUser = rnd.chance(50) ? QStringLiteral("administracion") : QStringLiteral("ventas");
            const int r = rnd.below(100);
            // Companies are mostly registered: 85 % code 1, 10 % exempt and 5 % code 6. None is a
            // final consumer.
            iva = fit(r < 85 ? "1" : r < 95 ? "4" : "6", 4);
            docType = fit("1", 4);
            docNumber = makeCuit(rnd, rnd.chance(85) ? "30" : "33");
        }
        const Province& prov = rnd.province();
        // Towns within a province are equally likely; only the province is weighted. Postal code,
        // town, province and area code all come from this one choice, so they agree with each
        // other and with the code tables.
        const City& city = prov.cities[std::size_t(rnd.below(int(prov.cities.size())))];
        const QString area = QString::fromLatin1(city.area);
        QString mail;
        if (rnd.chance(80)) {
            // A company writes from a domain made of its brand, "del Sur" giving delsur.com.ar,
            // and a person from one of the public mail services. One account in five has no mail.
            const QString domain = isPerson ? QString::fromLatin1(rnd.pick(kMailDomains))
                                            : ascii(brand) + QStringLiteral(".com.ar");
            mail = mailUser + '@' + domain;
        }
        // Stored in the FAX column, after the fixed line, for 40 % of the accounts.
        const QVariant cell = rnd.chance(40) ? QVariant(phone(rnd, area, true)) : tv::nullValue();
        // From 0 to 500000 in steps of 10000. Suppliers get 0 and take no draw.
        const double credit = isCustomer ? rnd.below(51) * 10000.0 : 0.0;
        const QDateTime saved(firstDay.addDays(rnd.below(10 * 365)), QTime(rnd.between(8, 19), rnd.below(60)), Qt::UTC);

        // A customer goes to the sales VAT book and a supplier to the purchases one, never to
        // both. About 2 % of the accounts are blocked, so that case can be seen too.
        if (!main.add({code, name, 0, 1, isCustomer ? "CL" : "PR", isCustomer ? 1 : 0, isCustomer ? 0 : 1, moneda,
                       rnd.chance(2) ? 1 : 0, 0})) {
            *error = main.error();
            return false;
        }
        if (!adic.add({code, contact.isEmpty() ? tv::nullValue() : QVariant(contact), QString::fromUtf8(rnd.pick(kStreets)),
                       QString::number(rnd.between(1, 9999)), QString::fromLatin1(city.cp), QString::fromUtf8(city.name),
                       prov.code, argentina, phone(rnd, area, false), cell, mail.isEmpty() ? tv::nullValue() : QVariant(mail),
                       docType, docNumber, iva, condicion, fit(isCustomer ? "1" : "0", 4), credit, saved,
                       // Sales zones for the maps window, by turns (no draw: the rest of the company stays the same).
                       fit(QString::number(1 + i % 6), 4)})) {
            *error = adic.error();
            return false;
        }
        // As 50,000 is a multiple of the batch of 100, all the accounts counted so far have
        // already been sent when the statistics are taken and the progress is reported.
        if ((i + 1) % 50000 == 0) {
            // PostgreSQL's triggers on these tables keep the plan made at their first statement,
            // when the tables were empty: a scan of the whole table into a hash for every batch,
            // which made a million accounts take most of an hour. Statistics taken as the tables
            // grow make the server plan them again for their size.
            if (conn.backend() == tv::db::Backend::PostgreSQL)
                conn.executeNative(QStringLiteral("ANALYZE \"MA_CUENTAS\", \"MA_CUENTASADIC\""));
            if (progress) progress(i + 1);
        }
    }
    // Accounts before details, as in the full batches. Both must be out before fillCardExtras
    // updates some of the details.
    if (!main.flush()) {
        *error = main.error();
        return false;
    }
    if (!adic.flush()) {
        *error = adic.error();
        return false;
    }
    if (!fillCardExtras(conn, o, customers, rnd, error)) return false;
    // Reports the total whatever the size; a run of 100,000 accounts reports that figure twice,
    // once in the loop and once here.
    if (progress) progress(o.accounts);
    return true;
}

// Movements of the customers' current accounts: invoices, credit notes and receipts spread over
// ten years, a share of them on the first customer when asked.
bool fillMovements(Connection& conn, const Options& o, Random& rnd, QString* error) {
    // Leaves without taking a draw.
    if (o.movements <= 0) return true;
    BulkInsert mov(conn, "VE_CTACTE",
                   {"CUENTA", "FECHA", "TC", "COMPROBANTE", "IMPORTE", "DETALLE", "VENCIMIENTO", "IDVENDEDOR", "UNEGOCIO",
                    "FECHAHORA_GRABACION", "USUARIO"});
    const int customers = qMax(1, int(qint64(o.accounts) * o.customersPercent / 100));
    auto code = [](int n) { return QString::fromLatin1(kTituloClientes) + QStringLiteral("%1").arg(n, 6, 10, QChar('0')); };
    const QDate firstDay(2015, 1, 1);
    // Repeated entries serve as weights: half are invoices, a third receipts and a sixth credit
    // notes.
    static const char* const tipos[] = {"FC", "FC", "FC", "NC", "CB", "CB"};
    for (int i = 0; i < o.movements; ++i) {
        // The first movements, as many as asked for, all go to customer 1. The others are spread
        // from customer 2 on, so the size of the big account is exact.
        const bool big = i < o.bigAccountMovements;
        const QString cuenta = code(big ? 1 : 2 + rnd.below(qMax(1, customers - 1)));
        const QString tc = QString::fromLatin1(tipos[rnd.below(6)]);
        const QDate dia = firstDay.addDays(rnd.below(10 * 365));
        const QDateTime fecha(dia, QTime(0, 0), Qt::UTC);
        double importe = double(rnd.between(100, 500000)) + double(rnd.below(100)) / 100.0;
        // Invoices add to what the customer owes; credit notes and receipts take from it, so the
        // balance is the plain sum of the column.
        if (tc != "FC") importe = -importe;
        // Branch, number and letter run together, as the suite writes the statement.
        const QString numero = QStringLiteral("%1%2").arg(rnd.between(1, 9), 4, 10, QChar('0')).arg(i + 1, 8, 10, QChar('0')) +
                               (tc == "CB" ? QLatin1Char('X') : QLatin1Char('B'));
        // The running number i + 1 makes each voucher number unique: the receipt at i = 41 with
        // branch 3 is 000300000042X. Only an invoice has a due date, 30 days after its own.
        if (!mov.add({cuenta, fecha, tc, numero, importe,
                      tc == "CB" ? QStringLiteral("Cobranza") : QStringLiteral("Venta ") + numero,
                      tc == "FC" ? QVariant(QDateTime(dia.addDays(30), QTime(0, 0), Qt::UTC)) : tv::nullValue(),
                      fit(QString::number(1 + rnd.below(9)), 4), fit("1", 4),
                      QDateTime(dia, QTime(rnd.between(8, 19), rnd.below(60)), Qt::UTC), QStringLiteral("ADMIN")})) {
            *error = mov.error();
            return false;
        }
    }
    if (!mov.flush()) {
        *error = mov.error();
        return false;
    }
    return true;
}

// Automatic invoicing of one customer in twenty-five: a monthly subscription line and, for every
// second one, a line paid in instalments. Taken by turns, not drawn, so the rest of the company
// stays as it was.
bool fillFacturacionAut(Connection& conn, const Options& o, QString* error) {
    BulkInsert cab(conn, "MA_CUENTAS_AUTOCPTES",
                   {"CUENTA", "SUCURSALCUENTA", "CONCEPTO", "PERIODICIDAD", "TC", "ACTIVO", "FechaUltMov", "UNEGOCIO"});
    BulkInsert det(conn, "MA_CUENTAS_AUTOCPTESDET",
                   {"CUENTA", "SUCURSALCUENTA", "DETALLE", "IMPORTE", "IMPORTEOLD", "NroUltimaCuota", "Cuotas"});
    const int customers = int(qint64(o.accounts) * o.customersPercent / 100);
    // Visits customers 1, 26, 51 and so on. Among the first 200 the test below leaves out 1 and
    // 101, which already have a plan from fillCardExtras.
    for (int n = 1; n <= customers; n += 25) {
        // The first cards already carry a plan of their own (one in four of the first 200).
        if (n <= 200 && n % 4 == 1) continue;
        const QString cuenta = QString::fromLatin1(kTituloClientes) + QStringLiteral("%1").arg(n, 6, 10, QChar('0'));
        // Spread by arithmetic instead of a draw, between 15000 and 34500 in steps of 500. For
        // customer 26, 26 x 37 = 962 and 962 % 40 = 2, which gives 16000.
        const double abono = 15000.0 + double((n * 37) % 40) * 500.0;
        // Customer numbers here end in 1 or 6, and those in 6 get an inactive plan, so active and
        // inactive plans alternate. The last movement falls in a month of 2024 taken from the
        // number: 51 % 12 = 3 gives April.
        if (!cab.add({cuenta, 0, QStringLiteral("Abono mensual"), QStringLiteral("Mensual"), QStringLiteral("FC"),
                      n % 10 != 6 ? 1 : 0, QDateTime(QDate(2024, 1 + n % 12, 1), QTime(0, 0), Qt::UTC), fit("1", 4)})) {
            *error = cab.error();
            return false;
        }
        // The previous amount is 90 % of the present one, 14400 for a subscription of 16000, so
        // that a price rise can be seen.
        if (!det.add({cuenta, 0, QStringLiteral("Abono <PERIODO>"), abono, abono * 0.9, 0, 0})) {
            *error = det.error();
            return false;
        }
        // Odd numbers only, which are also the active plans. Customer 51 stands at instalment 1 +
        // 51 % 6 = 4 of 6.
        if (n % 2 == 1 && !det.add({cuenta, 0, QStringLiteral("Instalacion en cuotas"), 4500.0, 4500.0, 1 + n % 6, 6})) {
            *error = det.error();
            return false;
        }
    }
    if (!cab.flush()) {
        *error = cab.error();
        return false;
    }
    if (!det.flush()) {
        *error = det.error();
        return false;
    }
    return true;
}

// Unpaid vouchers, credits not yet applied and cheques in portfolio: a handful for the first
// customers and suppliers, and as many as asked for the first customer. Drawn from a generator
// of their own, so the rest of the company stays as it was.
bool fillSaldos(Connection& conn, const Options& o, QString* error) {
    // Derived from the seed of the company, so these rows repeat with it while taking nothing from
    // the shared generator.
    Random rnd(o.seed * 31 + 7);
    const int customers = int(qint64(o.accounts) * o.customersPercent / 100);
    const int suppliers = o.accounts - customers;
    auto code = [](bool customer, int n) {
        return QString::fromLatin1(customer ? kTituloClientes : kTituloProveedores) +
               QStringLiteral("%1").arg(n, 6, 10, QChar('0'));
    };
    const QStringList impagos{"CUENTA",  "FECHA", "TC",    "SUCURSAL",    "NUMERO", "LETRA",
                              "IMPORTE", "PAGO",  "SALDO", "VENCIMIENTO", "MONEDA"};
    const QStringList creditos{"CUENTA", "FECHA", "TC", "SUCURSAL", "NUMERO", "LETRA", "SALDO"};
    BulkInsert veImp(conn, "VE_CPTES_IMPAGOS", impagos), coImp(conn, "CO_CPTES_IMPAGOS", impagos);
    BulkInsert veCre(conn, "VE_CPTES_CREDITOS_PENDIENTES", creditos), coCre(conn, "CO_CPTES_CREDITOS_PENDIENTES", creditos);
    BulkInsert cheques(conn, "V_CHEQUESENCARTERA",
                       {"CUENTAORIGEN", "FECHA", "VENCIMIENTO", "IDBANCO", "NROCOMPROBANTEBANCARIO", "IMPORTE"});
    // The dates count back from the day of the run, so the vouchers stay recent; two runs of one
    // seed on different days differ in them.
    const QDate hoy = QDate::currentDate();
    auto dia = [](const QDate& d) { return QDateTime(d, QTime(0, 0), Qt::UTC); };
    auto numero = [](int n, int ancho) { return QStringLiteral("%1").arg(n, ancho, 10, QChar('0')); };
    // A supplier's vouchers are purchase vouchers received from it (their numbers are the
    // supplier's own, so they may repeat a customer's); a customer's are sales vouchers.
    // A voucher of letter A adds up to a total its net lines and their VAT can make: the rows of
    // one voucher (its due dates) are fitted as they come, so that their sum is such a total.
    QHash<QString, double> sumas;
    // Returns the amount to write for one row, corrected so that the rows of its voucher so far
    // add up to a reachable total. A first row of 100.00 has a net of 82.64 and VAT of 17.35, so
    // 99.99 is written. A second of 50.00 brings the sum to 149.99, which 123.96 + 26.03 makes,
    // and stays as it is. Letters other than A pass unchanged.
    auto alcanzable = [&](const QString& clave, const QString& letra, double importe) {
        if (letra != QLatin1String("A")) return importe;
        // A key seen for the first time starts at 0. The reference keeps the running sum in the
        // map for the voucher's next due date.
        double& suma = sumas[clave];
        const double fijado = totalConIva(suma + importe) - suma;
        suma += fijado;
        return fijado;
    };
    // Writes `total` unpaid rows for one account, numbered from n. The letter is read from the
    // account's stored VAT condition, so the accounts must have been flushed before.
    auto impago = [&](BulkInsert& b, const QString& cuenta, int n, int total, int repetidos, bool compras) {
        const QString letra = letraCuenta(conn, cuenta, compras);
        // With n = 3000, five rows and one repeated, the first four take 3000 to 3003 and the last
        // goes back to 3000 + 0 * 7 % 4 = 3000. The qMax keeps the remainder from dividing by zero
        // when all the rows are repeats.
        for (int i = 0; i < total; ++i) {
            // The last `repetidos` rows take the number of an earlier voucher: a second due date.
            const int nro = i < total - repetidos ? n + i : n + (i - (total - repetidos)) * 7 % qMax(1, total - repetidos);
            const QDate f = hoy.addDays(-rnd.below(720) - 1);
            // Type and branch are worked out from the number, not drawn, so a repeated number
            // gives the same voucher again and not another one that happens to share it.
            // fillCuentaCorriente relies on this to add up the due dates of a voucher.
            const char* tc = nro % 7 == 0 ? (compras ? "NDC" : "ND") : (compras ? "FCC" : "FC");
            // A supplier's voucher is its total alone: no lines to add up.
            const double importe = compras ? double(rnd.between(1000, 900000)) / 10.0
                                           : alcanzable(cuenta + tc + QString::number(nro), letra,
                                                        double(rnd.between(1000, 900000)) / 10.0);
            // A partial payment in whole units, always below the amount, so the row still has a
            // balance to show. A draw of 0 leaves it unpaid.
            const double pago = rnd.chance(30) ? double(rnd.below(int(importe))) : 0.0;
            // 95 % in pesos and the rest split evenly between the other two currencies.
            const QString moneda = fit(rnd.chance(95) ? "1" : rnd.chance(50) ? "2" : "3", 4);
            if (!b.add({cuenta, dia(f), tc, numero(1 + nro % 4, 4), numero(nro, 8), letra, importe, pago,
                        importe - pago, dia(f.addDays(30)), moneda})) {
                *error = b.error();
                return false;
            }
        }
        return true;
    };
    // A credit note (of the account's letter) or an advance (a customer's receipt, a payment to a
    // supplier).
    auto credito = [&](BulkInsert& b, const QString& cuenta, int n, int total, bool compras) {
        const QString letra = letraCuenta(conn, cuenta, compras);
        for (int i = 0; i < total; ++i) {
            const QDate f = hoy.addDays(-rnd.below(360) - 1);
            const bool nota = rnd.chance(70);
            rnd.chance(70); // the letter's draw of earlier companies, kept so the amounts stay as they were
            const char* tc = nota ? (compras ? "NCC" : "NC") : (compras ? "PG" : "CB");
            const double importe = double(rnd.between(500, 200000)) / 10.0;
            // Only a customer's credit note is fitted to a reachable total, because it is the one
            // that gets article lines later. An advance has letter X whatever the account's letter
            // is.
            if (!b.add({cuenta, dia(f), tc, numero(1, 4), numero(n + i, 8), nota ? letra : QStringLiteral("X"),
                        nota && !compras ? alcanzable(cuenta + tc + QString::number(n + i), letra, importe) : importe})) {
                *error = b.error();
                return false;
            }
        }
        return true;
    };
    auto cheque = [&](const QString& cuenta, int total) {
        for (int i = 0; i < total; ++i) {
            const QDate f = hoy.addDays(-rnd.below(60) - 1);
            // One in ten without a bank code, as cheques typed in a hurry come.
            const QVariant banco = rnd.chance(10) ? tv::nullValue() : QVariant(fit(rnd.chance(50) ? "11" : "14", 4));
            // The cheque falls due on its own date or up to 90 days later. The bank codes 11 and
            // 14 are the two in V_TA_Bancos.
            if (!cheques.add({cuenta, dia(f), dia(f.addDays(rnd.between(0, 90))), banco, rnd.digits(8),
                              double(rnd.between(1000, 500000)) / 10.0})) {
                *error = cheques.error();
                return false;
            }
        }
        return true;
    };
    // Asking for any one of the three makes customer 1 take all three counts from the options, so
    // those left at 0 give it no rows of that kind instead of the usual handful.
    const bool grande = o.bigAccountPending > 0 || o.bigAccountCredits > 0 || o.bigAccountCheques > 0;
    // Each customer has its own block of numbers: unpaid vouchers from 1000, 2000 and so on,
    // credits from 500100, 500200 and so on. This matters because the writer in
    // fillCuentaCorriente remembers vouchers by type and number without the account, and would
    // skip a second one. An ordinary customer gets 2 to 6 unpaid rows, one of them repeated for
    // every third customer.
    for (int c = 1; c <= qMin(customers, 20); ++c) {
        const bool esGrande = grande && c == 1;
        if (!impago(veImp, code(true, c), 1000 * c, esGrande ? o.bigAccountPending : 2 + c % 5,
                    esGrande     ? o.bigAccountRepeatedKeys
                    : c % 3 == 0 ? 1
                                 : 0,
                    false) ||
            !credito(veCre, code(true, c), 500000 + 100 * c, esGrande ? o.bigAccountCredits : c % 3, false) ||
            !cheque(code(true, c), esGrande ? o.bigAccountCheques : c % 4))
            return false;
    }
    // Suppliers have one to four vouchers, none with a second due date, at most one credit and no
    // cheques.
    for (int p = 1; p <= qMin(suppliers, 10); ++p)
        if (!impago(coImp, code(false, p), 1000 * p, 1 + p % 4, 0, true) ||
            !credito(coCre, code(false, p), 700000 + 100 * p, p % 2, true))
            return false;
    // One loop sends the last batch of all five tables, since none of the lambdas above flushes.
    // fillCuentaCorriente reads four of them back, so they must be complete here.
    for (BulkInsert* b : {&veImp, &coImp, &veCre, &coCre, &cheques})
        if (!b->flush()) {
            *error = b->error();
            return false;
        }
    return true;
}

} // namespace

// Creates the whole company or none of it. On failure it returns false with the text of the first
// problem, if error is not null. The progress callback may be empty and only hears about accounts.
bool generate(Connection& conn, const Options& o, QString* error, const std::function<void(int)>& progress) {
    QString err;
    // Guards the caller's pointer in one place. The fill steps are given the address of the local
    // err instead, because they write to it without a check.
    auto fail = [&](const QString& what) {
        if (error) *error = what;
        return false;
    };
    // Outside the transaction, so the tables remain even if filling them fails and is rolled back.
    if (!tv::db::ensureSuiteSchema(conn, &err)) return fail(err);
    auto rs = conn.execute("SELECT COUNT(*) FROM MA_CUENTAS");
    if (!rs || !rs->isOpen() || rs->eof())
        return fail(conn.errors().isEmpty() ? "MA_CUENTAS" : conn.errors().first().description);
    // Any account at all stops the run, before anything is inserted: the codes start from 1 and
    // would clash with existing ones.
    if (rs->value(0).toLongLong() > 0) return fail("La base de datos ya tiene cuentas: no se genera la empresa de demostracion");

    Random rnd(o.seed);
    // One transaction of a million accounts outgrows SQLite's page cache. With the write-ahead log
    // every spilled page goes to the log and again to the file at the checkpoint; the rollback
    // journal has nothing to save for pages the transaction adds, so each page is written once.
    // Each multi-row insert also keeps a statement journal: in memory, not in a temporary file.
    // The log comes back afterwards.
    const bool sqlite = conn.backend() == tv::db::Backend::SQLite;
    // Has to come before beginTrans, as SQLite does not change the journal mode inside a
    // transaction.
    if (sqlite) {
        conn.executeNative("PRAGMA journal_mode = DELETE");
        conn.executeNative("PRAGMA temp_store = MEMORY");
    }
    // Puts the log back in its destructor, so it happens on every return from here on, after the
    // commit or the rollback has ended the transaction.
    struct RestoreWal {
        Connection& c;
        bool on;
        ~RestoreWal() {
            if (on) c.executeNative("PRAGMA journal_mode = WAL");
        }
    } restore{conn, sqlite};
    if (!conn.beginTrans()) return fail(conn.errors().isEmpty() ? "BEGIN" : conn.errors().first().description);
    // The chain stops at the first step that fails, and its order matters. Code tables, accounts
    // and movements share rnd in that sequence; fillSaldos reads the accounts' VAT condition;
    // fillCuentaCorriente turns the unpaid vouchers and credits of fillSaldos into movements, so
    // it has to follow it.
    if (!fillCodeTables(conn, o, rnd, &err) || !fillTypeAheadTables(conn, &err) || !fillAccounts(conn, o, rnd, &err, progress) ||
        !fillMovements(conn, o, rnd, &err) || !fillFacturacionAut(conn, o, &err) || !fillSaldos(conn, o, &err) ||
        !fillComprobantes(conn, &err) || !fillComprobantesTipos(conn, &err) || !fillCuentaCorriente(conn, &err) ||
        !fillFichaDemo(conn, o, &err) || !fillReportes(conn, &err)) {
        conn.rollbackTrans();
        return fail(err);
    }
    if (!conn.commitTrans()) {
        // The message is taken before the rollback, which runs on the same connection and could
        // leave other errors in its list.
        err = conn.errors().isEmpty() ? "COMMIT" : conn.errors().first().description;
        conn.rollbackTrans();
        return fail(err);
    }
    return true;
}

} // namespace tv::demo
