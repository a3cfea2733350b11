#pragma once
// What the program reads once per session instead of on every use: the settings table, the rows
// of the users table and small code tables. A write through the program's own setting writer
// forgets the settings so the next read takes them again; olvidar() forgets everything.
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tv {

class DB_Dll;

class CacheSesion {
public:
    // One row of a cached result: column names upper-cased.
    using Fila = QHash<QString, QVariant>;

    // A setting by key (letter case and blanks around it ignored): its value, "" for a null value,
    // one blank when the key has no row (the settings reader's rules). The whole table is read
    // on the first call. Not connected: "".
    QString cfg(const QString& clave);
    // The auxiliary value of a setting by key, read with the values: "" for a null one, one
    // blank when the key has no row.
    QString cfgAux(const QString& clave);
    // The row of a user of TA_USUARIOS by name (trimmed, case ignored); empty when none.
    Fila usuario(const QString& nombre);
    // The rows of a small code-table query, read once per statement text. A read that failed is
    // not kept (empty here): the next call reads again.
    const QList<Fila>& tabla(const QString& sql);
    // The first of those rows whose column `columna` (its name's letter case ignored) holds
    // `valor`, blanks around both and letter case ignored (as the windows' LTRIM(RTRIM(code))
    // look-ups compare); empty when none or when the table could not be read. The rows are
    // indexed by that column once, so a window that shows a description per code pays a hash
    // look-up.
    Fila fila(const QString& sql, const QString& columna, const QString& valor);
    // Whether the rows of the statement are held (without reading them).
    bool tiene(const QString& sql) const { return m_tablas.contains(sql); }
    // Forgets the rows of one statement (its table was written); the next use reads them again.
    void olvidarTabla(const QString& sql);
    // The same, null when the read failed, for a caller that then takes its own way.
    const QList<Fila>* filasTabla(const QString& sql);

    void olvidarCfg();
    void olvidar();

private:
    bool m_cfgLeida = false;
    QHash<QString, QString> m_cfg;
    QHash<QString, QString> m_cfgAux;
    // A setting's name as the keys hold it, made in the same string on every look-up (the card
    // asks for settings on every account it opens and clears).
    QString m_claveBuscada;
    bool m_usuariosLeidos = false;
    QHash<QString, Fila> m_usuarios;
    QHash<QString, QList<Fila>> m_tablas;
    // statement + column -> trimmed, case-folded value -> row of m_tablas[statement]
    QHash<QPair<QString, QString>, QHash<QString, qsizetype>> m_indices;
};

} // namespace tv
