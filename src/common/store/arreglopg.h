#pragma once
#include <QString>
#include <QStringList>

namespace tv {

// Texts as one PostgreSQL array literal ({"a","b"}), each quoted with its quotes and backslashes
// escaped: a list of codes goes to the server as one bound value (`?::bpchar[]`) instead of a
// marker per code.
QString arregloTextosPg(const QStringList& textos);

} // namespace tv
