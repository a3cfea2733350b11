#pragma once
// Another workstation's pending transaction, committed from a thread of its own as soon as some
// session of the PostgreSQL server is seen waiting for a lock (the test's statement blocked on the
// other's uncommitted row). The test then sees what a workstation sees when both write at once.
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include <QElapsedTimer>
#include <QString>
#include <atomic>
#include <thread>

namespace tvtest {

class ConfirmarAlEsperar {
public:
    ConfirmarAlEsperar(tv::db::Connection& otra, const QString& conexion)
        : m_hilo([this, &otra, conexion] {
              tv::db::Connection mira;
              QElapsedTimer limite; // a safeguard only: the commit waits for the lock, not for time
              limite.start();
              if (mira.open(conexion))
                  while (!m_visto && limite.elapsed() < 30000) {
                      auto rs = mira.executeNative("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'");
                      m_visto = rs && rs->isOpen() && !rs->eof() && rs->value(0).toInt() > 0;
                      if (!m_visto) std::this_thread::yield();
                  }
              otra.commitTrans();
          }) {}
    ~ConfirmarAlEsperar() { terminar(); }
    ConfirmarAlEsperar(const ConfirmarAlEsperar&) = delete;
    ConfirmarAlEsperar& operator=(const ConfirmarAlEsperar&) = delete;

    // Waits for the commit; true when it followed a wait for a lock.
    bool terminar() {
        if (m_hilo.joinable()) m_hilo.join();
        return m_visto;
    }

private:
    std::atomic<bool> m_visto{false};
    std::thread m_hilo;
};

} // namespace tvtest
