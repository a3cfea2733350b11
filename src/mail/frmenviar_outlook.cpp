// The Outlook road of the send: the mail goes to the suite's bridge program, which hands it to the
// desktop Outlook of a Windows workstation (it has no counterpart on Linux; an installation may
// put a program of its own under that name). The body goes as a UTF-8 HTML file with its style
// sheet and report classes inlined; every stage is written to a log file of the temporary folder.
#include "common/store/mostrarerror.h"
#include "common/text/helpers.h"
#include "common/windows/timedmsgbox.h"
#include "data/programa.h"
#include "mail/emailaux.h"
#include "mail/frmenviar.h"
#include "mail/frmenviarventana.h"
#include "platform/msgbox.h"
#include "platform/runtimeerror.h"
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <unistd.h>

namespace tv {

namespace {

constexpr int kDestinatarioVacio = int(0x8004000Au);
constexpr int kTiempoAgotado = int(0x80040063u);
constexpr int kCodigoSalida = int(0x80040003u);

QString reemplazar(QString texto, const QString& buscado, const QString& nuevo) {
    return texto.replace(buscado, nuevo, Qt::CaseInsensitive);
}

// The bridge program in the program's folder; a copy without the Windows ".exe" serves as well.
QString rutaPuente() {
    const QString conExe = carpetaPrograma() + QStringLiteral("puente_outlook.exe");
    if (QFileInfo::exists(conExe)) return conExe;
    const QString sinExe = carpetaPrograma() + QStringLiteral("puente_outlook");
    return QFileInfo::exists(sinExe) ? sinExe : conExe;
}

} // namespace

QString FrmEnviar::EntreComillas(const QString& texto) {
    QString t = texto;
    return QLatin1Char('"') + t.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString FrmEnviar::LeerArchivoUtf8(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw RuntimeError(53, QStringLiteral("No se puede leer el archivo ") + ruta + QStringLiteral(": ") + f.errorString());
    QString t = QString::fromUtf8(f.readAll());
    // The byte-order mark of a file saved by a Windows editor is not style text.
    if (t.startsWith(QChar(0xFEFF))) t.remove(0, 1);
    return t;
}

QString FrmEnviar::IncrustarEstilos(const QString& cuerpo, const QString& adjuntos) {
    QString lista = adjuntos;
    lista.replace(QLatin1Char(','), QLatin1Char(';'));
    for (const QString& pieza : lista.split(QLatin1Char(';'))) {
        const QString ruta = pieza.trimmed();
        if (ruta.right(4).toLower() != QLatin1String(".css") || !ExisteArchivo(ruta)) continue;
        const QString estilo = LeerArchivoUtf8(ruta);
        if (cuerpo.contains(QLatin1String("</head>"), Qt::CaseInsensitive))
            return reemplazar(cuerpo, QStringLiteral("</head>"),
                              QStringLiteral("<style type=\"text/css\">\r\n") + estilo +
                                  QStringLiteral("\r\n</style>\r\n</head>"));
        if (cuerpo.contains(QLatin1String("<html"), Qt::CaseInsensitive))
            return reemplazar(cuerpo, QStringLiteral("<body"),
                              QStringLiteral("<head><style type=\"text/css\">\r\n") + estilo +
                                  QStringLiteral("\r\n</style></head><body"));
        return QStringLiteral("<html><head><style type=\"text/css\">") + estilo + QStringLiteral("</style></head><body>") +
               cuerpo + QStringLiteral("</body></html>");
    }
    return cuerpo;
}

QString FrmEnviar::ClasesAEstilos(const QString& cuerpo) {
    // A class whose name begins with another listed name comes before it.
    static const std::pair<const char*, const char*> estilos[] = {
        {"TableTituloPrincipal", "background:#FF3300;font-size:12px;font-family:Verdana;color:#FFFFFF;font-weight:bold;"},
        {"TableTitulo", "background:#000066;font-size:11px;font-family:Verdana;color:#FFFFFF;font-weight:bold;"},
        {"TableCaption", "background:#3333FF;font-size:10px;font-family:Verdana;color:#FFFFFF;"},
        {"TableSubcaption", "background:#003366;font-size:12px;font-family:Verdana;color:#FFFFFF;font-weight:bold;"},
        {"TableRowTotal", "background:#CCCCFF;font-size:10px;font-family:Verdana;color:#000000;font-weight:bold;"},
        {"TableRowPar", "background:#E6E6E6;font-size:10px;font-family:Verdana;color:#000000;"},
        {"TableRowImpar", "background:#FFFFFF;font-size:10px;font-family:Verdana;color:#000000;"},
        {"TableRowOtrosNegativo", "background:#CCCCFF;font-size:11px;font-family:Verdana;color:#FF0000;font-weight:bold;"},
        {"TableRowOtros", "background:#CCCCFF;font-size:11px;font-family:Verdana;color:#000000;font-weight:bold;"},
        {"TableRowDetalle", "font-size:10px;font-family:Verdana;color:#000000;font-style:italic;"},
        {"TableRow", "background:#CCCCCC;font-size:10px;font-family:Verdana;color:#000000;"},
        {"TableCABDetalle", "font-size:10px;font-family:Verdana;color:#000000;font-weight:bold;"},
        {"TableCabeceraCaption", "font-size:11px;font-family:Arial;color:#000000;font-weight:bold;"},
        {"TableCabeceraValor", "font-size:10px;font-family:Arial;color:#000000;font-weight:bold;"},
    };
    QString r = cuerpo;
    for (const auto& [clase, estilo] : estilos)
        r.replace(QStringLiteral("class=") + QLatin1String(clase),
                  QStringLiteral("style=\"") + QLatin1String(estilo) + QLatin1Char('"'), Qt::CaseInsensitive);
    r.replace(QStringLiteral("&nbsp "), QStringLiteral("&nbsp; "), Qt::CaseInsensitive);
    r.replace(QStringLiteral("&nbsp\r\n"), QStringLiteral("&nbsp;\r\n"), Qt::CaseInsensitive);
    r.replace(QStringLiteral("&nbsp<"), QStringLiteral("&nbsp;<"), Qt::CaseInsensitive);
    return r;
}

// One routine for the bridge program's run: writing the body, starting, waiting, stopping it on
// the time limit and reading its log follow one another, each may be retried or ignored, and the
// files and the process the run made are cleaned on every way out.
void FrmEnviar::EnviarDesdeOutLook() {
    ventana();
    const QString puente = rutaPuente();
    QString para, asunto, adjuntos, mensaje, html, logPath, bodyPath, salida, errores;
    std::unique_ptr<QProcess> proceso;
    QElapsedTimer reloj;
    int codigo = 0;
    bool descartarOk = false, fallidoRegistrado = false;
    const auto anotar = [&](const QString& s) { AppendLogFile(logPath, s); };
    // The send button stays off while the bridge program works.
    if (m_ventana) m_ventana->cmdSend->setEnabled(false);

    // Each step on its own: a failure is offered again (Retry), passed over (Ignore) or ends the
    // routine, as the user answers.
    enum Paso {
        Puente,
        Leer,
        Cuerpo,
        Destinatario,
        Log,
        Adjuntos,
        Archivo,
        Inicio,
        Comando,
        Esperar,
        Salida,
        Resultado,
        Fin,
        Listo
    };
    int paso = Puente;
    while (paso != Listo) {
        try {
            switch (paso) {
            case Puente:
                if (!ExisteArchivo(puente)) {
                    MostrarMensajeTemporal(QStringLiteral("NO SE ENCUENTRA EL ARCHIVO:\r\n") + puente +
                                               QStringLiteral("\r\nNECESARIO PARA EL ENVIO DE EMAIL POR OUTLOOK"),
                                           16, QStringLiteral("AVISO AL OPERADOR"), 5);
                    bool error = true;
                    QString texto = QStringLiteral("NO SE ENCUENTRA EL ARCHIVO:") + puente, codigoActivador;
                    RegistrarEnvio(error, texto, codigoActivador, false);
                    return;
                }
                break;
            case Leer: {
                para = texto(QStringLiteral("Para")).trimmed();
                asunto = texto(QStringLiteral("Asunto")).toLower();
                if (!asunto.isEmpty()) asunto[0] = asunto.at(0).toUpper();
                adjuntos = txtAttach()->text().trimmed();
                mensaje = texto(QStringLiteral("Mensaje"));
                break;
            }
            case Cuerpo: {
                QString copia = mensaje;
                html = mensaje.contains(QLatin1String("<html"), Qt::CaseInsensitive) ? mensaje : eMailAux::TextoAHtml(copia);
                html = ClasesAEstilos(IncrustarEstilos(html, adjuntos));
                break;
            }
            case Destinatario:
                if (para.isEmpty()) throw RuntimeError(kDestinatarioVacio, QStringLiteral("Destinatario vacío (--to)."));
                break;
            case Log: logPath = TempFilePath(QStringLiteral("orvolum_outlook_send"), QStringLiteral("log")); break;
            case Adjuntos: {
                // The page and its style sheets are in the body already; any other file still goes.
                QStringList quedan;
                for (const QString& p : adjuntos.split(QLatin1Char(';'))) {
                    const QString ruta = p.trimmed();
                    const QString ext = QFileInfo(ruta).suffix().toLower();
                    if (ruta.isEmpty() || ext == QLatin1String("html") || ext == QLatin1String("htm") ||
                        ext == QLatin1String("css"))
                        continue;
                    quedan << ruta;
                }
                adjuntos = quedan.join(QLatin1Char(';'));
                break;
            }
            case Archivo:
                bodyPath = TempFilePath(QStringLiteral("orvolum_mail_body"), QStringLiteral("html"));
                SaveUtf8(bodyPath, html);
                break;
            case Inicio: anotar(QStringLiteral("INICIO - bodyFile=") + bodyPath); break;
            case Comando: {
                QStringList args{QStringLiteral("--to"),
                                 para,
                                 QStringLiteral("--subject"),
                                 asunto.trimmed(),
                                 QStringLiteral("--log-file"),
                                 logPath,
                                 QStringLiteral("--html"),
                                 QStringLiteral("--body-file"),
                                 bodyPath};
                if (!adjuntos.isEmpty()) args << QStringLiteral("--attach") << adjuntos;
                // The log shows the command as one line, each value quoted; the program gets each
                // value as one argument and no shell reads any of them.
                QString linea = EntreComillas(puente) + QLatin1Char(' ');
                for (qsizetype i = 0; i < args.size(); ++i) {
                    const bool opcion = args.at(i).startsWith(QLatin1String("--"));
                    linea += opcion ? QLatin1Char(' ') + args.at(i) : QLatin1Char(' ') + EntreComillas(args.at(i));
                }
                anotar(QStringLiteral("CMD=") + linea);
                proceso = std::make_unique<QProcess>();
                proceso->setProgram(puente);
                proceso->setArguments(args);
                // Its own process group: a time-out ends this program and its children, nothing else.
                proceso->setChildProcessModifier([] { ::setpgid(0, 0); });
                proceso->start();
                if (!proceso->waitForStarted(10000))
                    throw RuntimeError(53, QStringLiteral("No se pudo iniciar ") + puente + QStringLiteral(": ") +
                                               proceso->errorString());
                reloj.start();
                break;
            }
            case Esperar: {
                // Passed over after a program that never started: nothing to wait for or read.
                if (!proceso) {
                    paso = Fin;
                    continue;
                }
                if (proceso->state() != QProcess::NotRunning) {
                    // The window paints and its timers run while the program works; the user's
                    // input waits, so nothing starts a second send or closes the form meanwhile.
                    QEventLoop espera;
                    QTimer limite;
                    limite.setSingleShot(true);
                    QObject::connect(&limite, &QTimer::timeout, &espera, &QEventLoop::quit);
                    QObject::connect(proceso.get(), &QProcess::finished, &espera, &QEventLoop::quit);
                    QObject::connect(proceso.get(), &QProcess::readyReadStandardOutput, &espera,
                                     [&] { LeerSalidaProceso(*proceso, salida, errores); });
                    QObject::connect(proceso.get(), &QProcess::readyReadStandardError, &espera,
                                     [&] { LeerSalidaProceso(*proceso, salida, errores); });
                    limite.start(int(qMax<qint64>(0, EsperaOutlookMs - reloj.elapsed())));
                    if (proceso->state() != QProcess::NotRunning) espera.exec(QEventLoop::ExcludeUserInputEvents);
                }
                if (proceso->state() != QProcess::NotRunning) {
                    anotar(QStringLiteral("TIMEOUT esperando EXE. Se intenta taskkill."));
                    ::kill(-pid_t(proceso->processId()), SIGKILL);
                    proceso->waitForFinished(5000);
                    throw RuntimeError(
                        kTiempoAgotado,
                        QStringLiteral("Timeout esperando envío por Outlook. Revisá Outlook (alertas / modal). Log: ") + logPath);
                }
                break;
            }
            case Salida:
                LeerSalidaProceso(*proceso, salida, errores);
                codigo = proceso->exitStatus() == QProcess::NormalExit ? proceso->exitCode() : -1;
                anotar(QStringLiteral("ExitCode=") + QString::number(codigo));
                if (!salida.isEmpty()) anotar(QStringLiteral("STDOUT:\r\n") + salida);
                if (!errores.isEmpty()) anotar(QStringLiteral("STDERR:\r\n") + errores);
                break;
            case Resultado:
                if (codigo != 0) {
                    descartarOk = true;
                    // Once, however often the user retries: the log keeps one failure row.
                    if (!fallidoRegistrado) EnvioFallido();
                    fallidoRegistrado = true;
                    throw RuntimeError(kCodigoSalida, QStringLiteral("EXE devolvió código ") + QString::number(codigo) +
                                                          QStringLiteral("\r\nLog: ") + logPath + QStringLiteral("\r\n") +
                                                          errores);
                }
                EnvioCorrecto();
                break;
            case Fin:
                if (!descartarOk) anotar(QStringLiteral("OK - enviado."));
                if (!bodyPath.isEmpty()) QFile::remove(bodyPath);
                break;
            }
            ++paso;
        } catch (const RuntimeError& e) {
            try {
                if (!logPath.isEmpty())
                    anotar(QStringLiteral("ERROR VB: ") + QString::number(e.number) + QStringLiteral(" - ") + e.description);
            } catch (...) {}
            if (!bodyPath.isEmpty()) QFile::remove(bodyPath);
            const int r = MostrarError(ErrorInfo::make(std::uint32_t(e.number), e.description), QVariant(),
                                       QStringLiteral("EnviarDesdeOutLook"));
            if (r == vbRetry) continue;
            if (r != vbIgnore) return;
            // Ignore: the step after the failing one; after a time-out the program, now ended,
            // is waited for and read.
            if (paso != Esperar) ++paso;
        }
    }
}

} // namespace tv
