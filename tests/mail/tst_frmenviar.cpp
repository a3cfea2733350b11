#include "support/tvtest.h"
#include "mail/frmenviar.h"

class TstFrmEnviar : public QObject {
    Q_OBJECT
private slots:
    void instancia() { QVERIFY(&tv::frmEnviar() == &tv::frmEnviar()); }
};
TV_TEST(TstFrmEnviar)
#include "tst_frmenviar.moc"
