#pragma once
// Hears the text of every batch any connection sends, as the caller wrote it, before it is
// rewritten for the backend: benchmarks list a window's reads with it. None by default; set and
// cleared on the application's thread only.
#include <QString>
#include <functional>

namespace tv::db {

using BatchObserver = std::function<void(const QString& sql)>;
void setBatchObserver(BatchObserver observer);

} // namespace tv::db
