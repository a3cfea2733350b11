#include "platform/db/driver.h"
#include "platform/db/dialect.h"
#include "platform/db/pgerrores_p.h"
#include "platform/db/pgfilas_p.h"
#include "platform/variant.h"
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QTimeZone>
#include <libpq-fe.h>
#include <QElapsedTimer>
#include <array>
#include <vector>
#include <poll.h>

namespace tv::db {
namespace {

using namespace pgfilas;
using namespace pgerrores;

class PostgresDriver final : public Driver {
    // A statement with its values as libpq takes them.
    struct Bound {
        QByteArray text;               // "?" numbered
        QByteArray kept;               // the name it is prepared under, when the session keeps it
        const char* prelude = nullptr; // a setting that goes ahead of it, in the same round trip
        bool parse = false;            // prepared under `kept` in its own round trip (sendAlone)
        QList<QByteArray> values;
        QList<const char*> ptrs;
    };

public:
    ~PostgresDriver() override { close(); }

    bool open(const ConnectionTarget& t, int connectTimeout, Error* err) override {
        close();
        m_conn = PQconnectdb(pgConnectionInfo(t, connectTimeout).constData());
        if (PQstatus(m_conn) != CONNECTION_OK) {
            const QString msg = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
            *err = mapState(msg.contains("does not exist") && msg.contains("database") ? "3D000" : "08001", msg, {});
            PQfinish(m_conn);
            m_conn = nullptr;
            return false;
        }
        PQsetNoticeProcessor(
            m_conn, [](void*, const char*) {}, nullptr);
        m_name = t.database;
        m_appliedTimeout = -1;
        m_settingsProvisional = false;
        m_planMode = PlanMode::Server;
        m_relations.clear();
        m_types.clear();
        Error setupErr;
        // The session's settings and the look for the dialect's functions go in one round trip;
        // when that fails (a time zone the server does not know by name) they go one by one.
        std::unique_ptr<ResultSet> check = ajustarDeUnaVez();
        if (!check) {
            // No JIT compiling: it pays only on long analytic queries, and a clerk's consult whose plan
            // reckons a large total yet stops at its first page spent far longer compiling than reading.
            auto rs = run(QString::fromLatin1(kAjustes), nullptr, &setupErr);
            if (!rs) {
                *err = setupErr;
                close();
                return false;
            }
            if (!setLocalTimeZone(&setupErr)) {
                *err = setupErr;
                close();
                return false;
            }
            check = run(dialect::postgresSetupCheck(), nullptr, &setupErr);
        }
        if (!check || check->rowCount == 0) {
            for (const QString& s : dialect::postgresSetup()) {
                if (!run(s, nullptr, &setupErr)) {
                    *err = setupErr;
                    close();
                    return false;
                }
            }
        }
        return true;
    }

    void close() override {
        m_enCamino.reset();
        m_running = false;
        if (m_conn) PQfinish(m_conn);
        m_conn = nullptr;
        m_kept.clear();
        m_keptColumns.clear();
        m_planes.clear();
        m_ordenPlanes.clear();
        m_vistas.clear();
    }
    bool isOpen() const override { return m_conn != nullptr; }
    void* handle() const override { return m_conn; }
    QString databaseName() const override { return m_name; }
    Backend backend() const override { return Backend::PostgreSQL; }
    bool failureAbortsTransaction() const override { return true; }
    bool broken() const override { return m_conn && PQstatus(m_conn) == CONNECTION_BAD; }
    void setCommandTimeout(int seconds) override { m_wantedTimeout = seconds; }
    void setKeepStatements(bool on) override { m_keep = on; }
    bool keepsStatements() const override { return m_keep; }

    void knowColumns(const std::vector<KnownColumn>& columns) override {
        // Those a statement already looked up stay as it read them.
        QSet<Oid> leidas;
        for (auto it = m_relations.cbegin(); it != m_relations.cend(); ++it) leidas.insert(it.key());
        for (const KnownColumn& k : columns)
            if (k.relation >= kPrimerObjetoPropio && k.number > 0 && !leidas.contains(k.relation)) m_relations[k.relation].take(k);
    }

    std::unique_ptr<ResultSet> adoptResult(void* result, Error* err) override {
        StatementWait wait;
        return finish(static_cast<PGresult*>(result), wait, err);
    }

    std::unique_ptr<ResultSet> run(const QString& sqlIn, const QVariantList* params, Error* err) override {
        if (!ready(err)) return nullptr;
        m_running = true;
        struct Running {
            bool& flag;
            ~Running() { flag = false; }
        } running{m_running};
        StatementWait wait;
        if (!applyTimeout(err)) return nullptr;
        PGresult* r = nullptr;
        Bound bound;
        if (params) {
            if (!bind(sqlIn, *params, bound, err, true)) return nullptr;
            r = sendAlone(bound, wait);
            // A kept statement over a table whose columns changed since: outside a transaction
            // (the failure spoilt nothing) prepared afresh and sent again; inside, finish() gives
            // it up and the transaction's failure stands.
            if (!bound.kept.isEmpty() && sqlState(r) == "0A000" && PQtransactionStatus(m_conn) == PQTRANS_IDLE) {
                PQclear(r);
                r = nullptr;
                olvidarGuardada(bound.kept);
                bound = Bound();
                if (!bind(sqlIn, *params, bound, err, true)) return nullptr;
                r = sendAlone(bound, wait);
            }
        } else if (const QByteArray plan = PQtransactionStatus(m_conn) == PQTRANS_IDLE ? planGuardado(sqlIn) : QByteArray();
                   !plan.isEmpty()) {
            if (PQsendQueryPrepared(m_conn, plan.constData(), 0, nullptr, nullptr, nullptr, 0)) r = waitResult(&wait);
            // A table that a SELECT * reads changed its columns since: planned afresh, the plan
            // given up (outside a transaction, the failure spoilt nothing).
            if (sqlState(r) != "0A000") return finish(r, wait, err, plan);
            PQclear(r);
            r = nullptr;
            olvidarPlan(sqlIn);
            if (PQsendQuery(m_conn, sqlIn.toUtf8().constData())) r = waitResult(&wait);
        } else {
            if (PQsendQuery(m_conn, sqlIn.toUtf8().constData())) r = waitResult(&wait);
        }
        return finish(r, wait, err, bound.kept);
    }

    // A statement with values goes out in one round trip with its savepoint and the release: the
    // three are sent as a pipeline and the server runs them in order. When the statement fails
    // the server skips the release, and the rollback to the savepoint follows (a second round
    // trip, on failures only). A statement without values may be several; it goes the long way.
    std::unique_ptr<ResultSet> runFenced(const QString& sqlIn, const QVariantList* params, Error* err) override {
        // (A statement the session keeps is prepared the first time inside the savepoint too: a
        // refused preparation spoils the transaction as a failed statement does.)
        if (!params || (m_keep && !m_kept.contains(numbered(sqlIn)))) return Driver::runFenced(sqlIn, params, err);
        std::unique_ptr<ResultSet> rs;
        bool guardada = false;
        {
            if (!ready(err)) return nullptr;
            m_running = true;
            struct Running {
                bool& flag;
                ~Running() { flag = false; }
            } running{m_running};
            StatementWait wait;
            if (!applyTimeout(err)) return nullptr;
            Bound bound;
            if (!bind(sqlIn, *params, bound, err)) return nullptr;
            if (!PQenterPipelineMode(m_conn)) return Driver::runFenced(sqlIn, params, err);
            const bool sent = PQsendQueryParams(m_conn, "SAVEPOINT tv_stmt", 0, nullptr, nullptr, nullptr, nullptr, 0) &&
                              sendBound(bound) &&
                              PQsendQueryParams(m_conn, "RELEASE SAVEPOINT tv_stmt", 0, nullptr, nullptr, nullptr, nullptr, 0) &&
                              PQpipelineSync(m_conn);
            PGresult* savepoint = nullptr;
            PGresult* r = nullptr;
            if (sent) {
                // Each query's results end with a null; the sync's mark ends the pipeline.
                savepoint = waitResult(&wait);
                r = resultOf(bound, wait);
                PQclear(waitResult(&wait));
                PQclear(waitResult(&wait));
            }
            // A savepoint the server refused (a transaction already spoilt) is the failure to tell.
            if (r && PQresultStatus(r) == PGRES_PIPELINE_ABORTED && savepoint && PQresultStatus(savepoint) == PGRES_FATAL_ERROR)
                std::swap(r, savepoint);
            PQclear(savepoint);
            if (!PQexitPipelineMode(m_conn) && PQstatus(m_conn) != CONNECTION_BAD) {
                // Results still pending: never leave the session in pipeline mode.
                while (PGresult* x = PQgetResult(m_conn)) PQclear(x);
                PQexitPipelineMode(m_conn);
            }
            rs = finish(sent ? r : nullptr, wait, err, bound.kept);
            guardada = !bound.kept.isEmpty();
        }
        if (!rs && err->nativeError != nativeerr::LostConnection) {
            Error ignored;
            run(QStringLiteral("ROLLBACK TO SAVEPOINT tv_stmt"), nullptr, &ignored);
            // A kept statement over a table whose columns changed since (finish() gave it up):
            // the savepoint undid the failure, so it is prepared afresh and sent again.
            if (guardada && err->sqlState == QLatin1String("0A000")) return runFenced(sqlIn, params, err);
        }
        return rs;
    }

    bool sendsTogether() const override { return true; }

    // The statement with values and the statements around it (BEGIN, COMMIT) go out as one
    // pipeline: one round trip. The server skips what follows a failure up to the sync, so a
    // failed BEGIN leaves the statement unrun and a failed statement leaves the COMMIT unrun.
    std::unique_ptr<ResultSet> runAround(const QString& before, const QString& sqlIn, const QVariantList* params,
                                         const QString& after, Error* err, bool* afterOk, Error* afterErr) override {
        *afterOk = false;
        // A statement without values may be several: it goes the long way.
        if (!params || (before.isEmpty() && after.isEmpty()))
            return Driver::runAround(before, sqlIn, params, after, err, afterOk, afterErr);
        if (!ready(err)) return nullptr;
        {
            m_running = true;
            struct Running {
                bool& flag;
                ~Running() { flag = false; }
            } running{m_running};
            StatementWait wait;
            Bound bound;
            // (A changed time-out and a first preparation go ahead, each a round trip of its own.)
            if (!applyTimeout(err) || !bind(sqlIn, *params, bound, err)) return nullptr;
            if (PQenterPipelineMode(m_conn)) return pipeline(before, bound, after, wait, err, afterOk, afterErr);
        }
        return Driver::runAround(before, sqlIn, params, after, err, afterOk, afterErr);
    }

    // The statements and the ones around them as one pipeline: one round trip. The server skips
    // what follows a failure up to the sync. Sent at once; their results are read by
    // collectTogether(), and until then the session takes no other statement.
    bool sendTogether(const QString& before, const std::vector<Statement>& statements, const QString& after,
                      Error* err) override {
        // A statement without values may be several: they all go the long way.
        for (const Statement& st : statements)
            if (!st.params) return Driver::sendTogether(before, statements, after, err);
        if (m_enCamino) {
            *err = busyError(QStringLiteral("PostgreSQL"));
            return false;
        }
        if (!ready(err)) return false;
        std::vector<Bound> bound(statements.size());
        // (A changed time-out and first preparations go ahead, each a round trip of its own; a
        // refused preparation is told where the statements go one by one.)
        if (!applyTimeout(err)) return false;
        bool atados = true;
        const bool guardar = m_keep;
        // The plan setting one statement's prelude makes holds for those after it in the same
        // pipeline: each sends it only when the kind of statement changes. (Its results then
        // count it as made, or unknown after a failure, as for a statement sent alone.)
        const PlanMode modo = m_planMode;
        for (size_t i = 0; i < statements.size() && atados; ++i) {
            Error ignored;
            m_keep = guardar || statements[i].keep;
            atados = bind(statements[i].sql, *statements[i].params, bound[i], &ignored);
            if (atados && bound[i].prelude)
                m_planMode = qstrcmp(bound[i].prelude, kPlanAnyValue) == 0 ? PlanMode::AnyValue : PlanMode::Server;
        }
        m_planMode = modo;
        m_keep = guardar;
        if (!atados || !PQenterPipelineMode(m_conn)) return Driver::sendTogether(before, statements, after, err);
        const auto enviar = [this](const QString& sql) {
            return sql.isEmpty() || PQsendQueryParams(m_conn, sql.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        };
        bool sent = enviar(before);
        for (const Bound& b : bound) sent = sent && sendBound(b);
        // The sync also flushes: the server has them all when this returns.
        sent = sent && enviar(after) && PQpipelineSync(m_conn);
        if (!sent) m_planMode = PlanMode::Unknown;
        m_enCamino = std::make_unique<EnCamino>();
        m_enCamino->sent = sent;
        m_enCamino->before = !before.isEmpty();
        m_enCamino->after = !after.isEmpty();
        for (const Bound& b : bound) {
            m_enCamino->kept << b.kept;
            m_enCamino->preludes << b.prelude;
        }
        m_running = true;
        return true;
    }

    std::vector<std::unique_ptr<ResultSet>> collectTogether(Error* err, int* failedAt, bool* afterOk, Error* afterErr) override {
        if (!m_enCamino) return Driver::collectTogether(err, failedAt, afterOk, afterErr);
        const std::unique_ptr<EnCamino> e = std::move(m_enCamino);
        struct Running {
            bool& flag;
            ~Running() { flag = false; }
        } running{m_running};
        *afterOk = false;
        *failedAt = -1;
        StatementWait wait;
        PGresult* b = nullptr;
        std::vector<PGresult*> r(size_t(e->kept.size()), nullptr);
        PGresult* a = nullptr;
        if (e->sent) {
            // Each query's results end with a null; the sync's mark ends the pipeline.
            if (e->before) b = waitResult(&wait);
            for (size_t i = 0; i < r.size(); ++i) r[i] = resultOf(e->preludes.at(qsizetype(i)), wait);
            if (e->after) a = waitResult(&wait);
            PQclear(waitResult(&wait));
        }
        if (!PQexitPipelineMode(m_conn) && PQstatus(m_conn) != CONNECTION_BAD) {
            // Results still pending: never leave the session in pipeline mode.
            while (PGresult* x = PQgetResult(m_conn)) PQclear(x);
            PQexitPipelineMode(m_conn);
        }
        std::vector<std::unique_ptr<ResultSet>> results;
        // A BEGIN the server refused is the failure to tell (the statements were skipped).
        if (b && PQresultStatus(b) != PGRES_COMMAND_OK) {
            *failedAt = 0;
            *err = resultError(b);
            PQclear(b);
            for (PGresult* x : r) PQclear(x);
            PQclear(a);
            return results;
        }
        PQclear(b);
        for (size_t i = 0; i < r.size(); ++i) {
            if (*failedAt >= 0) {
                PQclear(r[i]);
                continue;
            }
            auto rs = finish(e->sent ? r[i] : nullptr, wait, err, e->kept.at(qsizetype(i)));
            if (rs) results.push_back(std::move(rs));
            else *failedAt = int(i);
        }
        if (a) {
            *afterOk = PQresultStatus(a) == PGRES_COMMAND_OK;
            if (!*afterOk && PQresultStatus(a) != PGRES_PIPELINE_ABORTED) *afterErr = resultError(a);
            if (m_settingsProvisional) settleSettings(a);
        }
        PQclear(a);
        return results;
    }

private:
    // A pipeline sendTogether() sent, whose results collectTogether() reads.
    struct EnCamino {
        bool sent = false;
        bool before = false;
        bool after = false;
        QList<QByteArray> kept;      // per statement, the name it is prepared under (if any)
        QList<const char*> preludes; // per statement, the setting sent ahead of it (if any)
    };
    std::unique_ptr<EnCamino> m_enCamino;

    std::unique_ptr<ResultSet> pipeline(const QString& before, const Bound& bound, const QString& after, StatementWait& wait,
                                        Error* err, bool* afterOk, Error* afterErr) {
        const auto enviar = [this](const QString& sql) {
            return sql.isEmpty() || PQsendQueryParams(m_conn, sql.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        };
        const bool sent = enviar(before) && sendBound(bound) && enviar(after) && PQpipelineSync(m_conn);
        PGresult* b = nullptr;
        PGresult* r = nullptr;
        PGresult* a = nullptr;
        if (sent) {
            // Each query's results end with a null; the sync's mark ends the pipeline.
            if (!before.isEmpty()) b = waitResult(&wait);
            r = resultOf(bound, wait);
            if (!after.isEmpty()) a = waitResult(&wait);
            PQclear(waitResult(&wait));
        }
        if (!PQexitPipelineMode(m_conn) && PQstatus(m_conn) != CONNECTION_BAD) {
            // Results still pending: never leave the session in pipeline mode.
            while (PGresult* x = PQgetResult(m_conn)) PQclear(x);
            PQexitPipelineMode(m_conn);
        }
        // A BEGIN the server refused is the failure to tell (the statement was skipped).
        if (b && PQresultStatus(b) != PGRES_COMMAND_OK) std::swap(b, r);
        PQclear(b);
        if (a) {
            *afterOk = PQresultStatus(a) == PGRES_COMMAND_OK;
            if (!*afterOk && PQresultStatus(a) != PGRES_PIPELINE_ABORTED) *afterErr = resultError(a);
        }
        auto rs = finish(sent ? r : nullptr, wait, err, bound.kept);
        if (a && m_settingsProvisional) settleSettings(a);
        PQclear(a);
        return rs;
    }

    bool ready(Error* err) {
        if (!m_conn) {
            *err = Error{adoerr::ConnectionClosed, "08003", 0, QStringLiteral("La conexión está cerrada"), "PostgreSQL"};
            return false;
        }
        if (PQstatus(m_conn) == CONNECTION_BAD) {
            *err = lostConnection(m_conn);
            return false;
        }
        if (cancelRequested()) {
            *err = cancelledError(QStringLiteral("PostgreSQL"));
            return false;
        }
        if (m_running) {
            *err = busyError(QStringLiteral("PostgreSQL"));
            return false;
        }
        return true;
    }

    bool applyTimeout(Error* err) {
        if (m_wantedTimeout == m_appliedTimeout) return true;
        PGresult* r = PQexec(m_conn,
                             QString("SET statement_timeout = %1").arg(qMax(0, m_wantedTimeout) * 1000).toUtf8().constData());
        const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!ok) {
            *err = resultError(nullptr);
            return false;
        }
        m_appliedTimeout = m_wantedTimeout;
        // A setting made inside a transaction is undone with it (or with a rollback to a
        // savepoint taken before): until the transaction commits it is not for certain.
        m_settingsProvisional = PQtransactionStatus(m_conn) != PQTRANS_IDLE;
        return true;
    }

    // The values as text, and the statement prepared when the session keeps it; a failed
    // preparation is the statement's failure. The session's plans are made for it as it is sent:
    // see planFor(). `alEnviar`: a statement sent alone (sendAlone) is prepared in its own round
    // trip, ahead of it, instead of in one of its own.
    bool bind(const QString& sqlIn, const QVariantList& params, Bound& b, Error* err, bool alEnviar = false) {
        b.text = numbered(sqlIn);
        b.values.reserve(params.size());
        for (const QVariant& v : params) {
            if (!hasValue(v)) {
                b.values.append(QByteArray());
                b.ptrs.append(nullptr);
                continue;
            }
            // Bytes go in bytea's hex form: as text they would end at the first NUL and be
            // read as UTF-8.
            if (v.metaType().id() == QMetaType::QByteArray) b.values.append("\\x" + v.toByteArray().toHex());
            else b.values.append(parameterText(v).toUtf8());
            b.ptrs.append(b.values.last().constData());
        }
        if (!m_keep) {
            if (!params.isEmpty()) b.prelude = planFor(false);
            return true;
        }
        // Prepared once per session under a name of its own.
        if (const auto it = m_kept.find(b.text); it != m_kept.end()) {
            it->used = ++m_keptUses;
            b.kept = it->name;
        } else {
            if (m_kept.size() >= kKeptLimit) olvidarGuardada(menosUsada());
            const QByteArray nuevo = "tv_kept_" + QByteArray::number(++m_keptMade);
            if (alEnviar) {
                b.parse = true; // kept from here; given up if the server refuses it
            } else {
                PGresult* p = PQprepare(m_conn, nuevo.constData(), b.text.constData(), int(params.size()), nullptr);
                const bool ok = p && PQresultStatus(p) == PGRES_COMMAND_OK;
                if (!ok) {
                    *err = resultError(p);
                    PQclear(p);
                    return false;
                }
                PQclear(p);
            }
            m_kept.insert(b.text, {nuevo, ++m_keptUses});
            b.kept = nuevo;
        }
        if (!params.isEmpty()) b.prelude = planFor(true);
        return true;
    }

    // A statement the session keeps runs on the one plan the server made for any value, as SQL
    // Server runs a text it has seen on the plan it keeps: left to choose, the server plans it
    // afresh for each value, and the type-ahead's search of a code spent as long planning as
    // reading. (Whether a plan for any value is good is decided where the statement is written:
    // its tests reach the index whatever the value.) Any other statement with values is planned
    // for its values, as the server does by itself. The setting is the session's: changed only
    // when the kind of statement sent changes, ahead of the statement in the same round trip
    // (its prelude), and counted as made once resultOf() has read that it was.
    const char* planFor(bool kept) {
        if (m_planMode == (kept ? PlanMode::AnyValue : PlanMode::Server)) return nullptr;
        return kept ? kPlanAnyValue : kPlanServer;
    }
    static constexpr const char* kPlanAnyValue = "SET plan_cache_mode = force_generic_plan";
    static constexpr const char* kPlanServer = "RESET plan_cache_mode";

    // The result of a statement sent with sendBound() in a pipeline (its prelude's read first).
    // A refused prelude (a failed transaction) is the failure to tell; a failed statement may
    // have taken its prelude with it (the implicit transaction around them undone), so the
    // setting is made again before the next one.
    PGresult* resultOf(const char* prelude, StatementWait& wait) {
        PGresult* p = prelude ? waitResult(&wait) : nullptr;
        PGresult* r = waitResult(&wait);
        const bool preludeFailed = p && PQresultStatus(p) != PGRES_COMMAND_OK;
        if (p && !preludeFailed) {
            m_planMode = qstrcmp(prelude, kPlanAnyValue) == 0 ? PlanMode::AnyValue : PlanMode::Server;
            if (PQtransactionStatus(m_conn) != PQTRANS_IDLE) m_settingsProvisional = true;
        }
        if (preludeFailed && (!r || PQresultStatus(r) == PGRES_PIPELINE_ABORTED)) std::swap(p, r);
        PQclear(p);
        const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (preludeFailed || (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)) m_planMode = PlanMode::Unknown;
        return r;
    }
    PGresult* resultOf(const Bound& b, StatementWait& wait) { return resultOf(b.prelude, wait); }

    // A statement on its own: one round trip, in a pipeline when its preparation or a prelude
    // goes with it. A preparation the server refused is the statement's failure (the server
    // skipped what followed it): its name is given up, and `b` keeps none.
    PGresult* sendAlone(Bound& b, StatementWait& wait) {
        if (!b.prelude && !b.parse) return sendBound(b) ? resultOf(b, wait) : nullptr;
        const bool parse = std::exchange(b.parse, false);
        const auto rehusada = [&](PGresult* p) {
            if (p && PQresultStatus(p) == PGRES_COMMAND_OK) return false;
            noPreparada(std::exchange(b.kept, {}));
            return true;
        };
        if (!PQenterPipelineMode(m_conn)) {
            // (Not to be: the session is idle here.) The preparation and the setting then go
            // first, each on its own.
            if (parse) {
                PGresult* p = PQprepare(m_conn, b.kept.constData(), b.text.constData(), int(b.ptrs.size()), nullptr);
                if (rehusada(p)) return p;
                PQclear(p);
            }
            Bound sola = b;
            sola.prelude = nullptr;
            if (b.prelude) {
                PQclear(PQexec(m_conn, b.prelude));
                m_planMode = PlanMode::Unknown; // made again with the next statement's
            }
            return sendBound(sola) ? resultOf(sola, wait) : nullptr;
        }
        PGresult* preparada = nullptr;
        PGresult* r = nullptr;
        const bool sent =
            (!parse || PQsendPrepare(m_conn, b.kept.constData(), b.text.constData(), int(b.ptrs.size()), nullptr)) &&
            sendBound(b) && PQpipelineSync(m_conn);
        if (sent) {
            if (parse) preparada = waitResult(&wait);
            r = resultOf(b, wait);
            PQclear(waitResult(&wait)); // the sync's mark
        }
        if (!PQexitPipelineMode(m_conn) && PQstatus(m_conn) != CONNECTION_BAD) {
            // Results still pending: never leave the session in pipeline mode.
            while (PGresult* x = PQgetResult(m_conn)) PQclear(x);
            PQexitPipelineMode(m_conn);
        }
        if (parse && rehusada(sent ? preparada : nullptr) && preparada) std::swap(r, preparada);
        PQclear(preparada);
        return r;
    }

    // A name bind() kept for a statement whose preparation the server refused: never made there.
    void noPreparada(const QByteArray& name) {
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
            if (it->name == name) {
                m_kept.erase(it);
                break;
            }
        m_keptColumns.remove(name);
    }

    // The kept statement used longest ago (the session keeps a bounded number).
    QByteArray menosUsada() const {
        QByteArray name;
        quint64 oldest = ~quint64(0);
        for (const Kept& k : m_kept)
            if (k.used < oldest) {
                oldest = k.used;
                name = k.name;
            }
        return name;
    }

    // Gives up a kept statement: the server's copy let go (unless the transaction has failed,
    // when it stays unused until the session ends), its text prepared again when next sent.
    void olvidarGuardada(const QByteArray& name) {
        noPreparada(name);
        if (PQtransactionStatus(m_conn) != PQTRANS_INERROR) PQclear(PQexec(m_conn, ("DEALLOCATE " + name).constData()));
    }

    static QByteArray sqlState(const PGresult* r) {
        const char* estado = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        return estado ? QByteArray(estado) : QByteArray();
    }

    // Sends the statement (after its prelude, which needs a pipeline).
    bool sendBound(const Bound& b) {
        if (b.prelude && !PQsendQueryParams(m_conn, b.prelude, 0, nullptr, nullptr, nullptr, nullptr, 0)) return false;
        if (!b.kept.isEmpty())
            return PQsendQueryPrepared(m_conn, b.kept.constData(), int(b.ptrs.size()), b.ptrs.data(), nullptr, nullptr, 0);
        return PQsendQueryParams(m_conn, b.text.constData(), int(b.ptrs.size()), nullptr, b.ptrs.data(), nullptr, nullptr, 0);
    }

    // The statement's result as the connection takes it; null with *err filled on failure.
    // `kept`: the name of the session's prepared statement it came from, if any.
    std::unique_ptr<ResultSet> finish(PGresult* r, StatementWait& wait, Error* err, const QByteArray& kept = {}) {
        const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (m_settingsProvisional) settleSettings(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) {
            // A kept statement over a table whose columns changed since it was prepared: given
            // up, so that its next run prepares it for the table as it is.
            if (!kept.isEmpty() && sqlState(r) == "0A000") olvidarGuardada(kept);
            *err = cancelRequested() || wait.cancelled() ? cancelledError(QStringLiteral("PostgreSQL")) : resultError(r);
            PQclear(r);
            return nullptr;
        }
        auto rs = std::make_unique<ResultSet>();
        if (status == PGRES_TUPLES_OK) {
            rs->hasRows = true;
            const int ncol = PQnfields(r), nrow = PQntuples(r);
            // A statement the session keeps returns the same columns every time: described once
            // (a row of the article table has some sixty, each named, typed and traced to its
            // table, which cost more than reading the row).
            KeptColumns* described = kept.isEmpty() ? nullptr : &m_keptColumns[kept];
            if (described && described->sameAs(r)) {
                rs->columns = described->columns;
                rs->rowCount = rs->sourceRows = nrow;
                rs->source = std::make_unique<PgRows>(r, described->oids);
                return rs;
            }
            QList<Oid> oids;
            for (int c = 0; c < ncol; ++c) {
                ResultColumn col;
                col.name = QString::fromUtf8(PQfname(r, c));
                const TypeInfo ti = typeInfo(PQftype(r, c));
                oids.append(ti.baseOid);
                col.type = ti.isBit ? int(adtype::Boolean) : adTypeFromOid(ti.baseOid, PQfmod(r, c), &col.definedSize);
                // The table and column a result column comes from, whatever the query calls it.
                // The server's own catalogues (object numbers below the first one a database's
                // objects get) are read by this layer only: their names are not looked up.
                const Oid tbl = PQftable(r, c);
                const int attnum = PQftablecol(r, c);
                if (tbl >= kPrimerObjetoPropio && attnum > 0) {
                    const Relation& rel = relation(tbl, attnum);
                    col.baseColumn = rel.columns.value(attnum);
                    if (!col.baseColumn.isEmpty()) col.baseTable = rel.name;
                    // a view's column, not renamed by the query: the name as the view spells it
                    const QString spelled = rel.spelled.value(attnum);
                    if (!spelled.isEmpty() && col.name == col.baseColumn) col.name = spelled;
                }
                rs->columns.append(col);
            }
            if (described) described->take(r, rs->columns, oids);
            rs->rowCount = rs->sourceRows = nrow;
            rs->source = std::make_unique<PgRows>(r, std::move(oids));
            return rs;
        } else {
            const char* n = PQcmdTuples(r);
            rs->recordsAffected = (n && *n) ? QByteArray(n).toLong() : -1;
        }
        PQclear(r);
        return rs;
    }


public:
    // What PQexec does (the last result of the batch), waiting on the socket so that the
    // connection's cancel request can reach the server while the statement runs. The request is
    // sent again every quarter second until the answer comes: one that reaches the server before
    // it has read the statement is dropped there. A wait that lasts is shown to the operator,
    // whose cancel stops the statement the same way.
    PGresult* waitResult(StatementWait* wait) {
        PGresult* last = nullptr;
        QElapsedTimer sinceCancel;
        bool cancelSent = false;
        for (;;) {
            while (PQisBusy(m_conn)) {
                if (wait && !wait->cancelled()) wait->stillWaiting();
                const bool stop = cancelRequested() || (wait && wait->cancelled());
                if (stop && (!cancelSent || sinceCancel.elapsed() >= 250)) {
                    if (PGcancel* c = PQgetCancel(m_conn)) {
                        char buf[256];
                        PQcancel(c, buf, int(sizeof buf));
                        PQfreeCancel(c);
                    }
                    cancelSent = true;
                    sinceCancel.start();
                }
                pollfd p{PQsocket(m_conn), POLLIN, 0};
                ::poll(&p, 1, 100);
                if (!PQconsumeInput(m_conn)) break;
            }
            PGresult* r = PQgetResult(m_conn);
            if (!r) break;
            if (last) PQclear(last);
            last = r;
        }
        return last;
    }

private:
    static constexpr const char* kAjustes = "SET datestyle = ISO; SET standard_conforming_strings = on; SET jit = off";

    // The time-out, the settings, the workstation's time zone by name and the look for the
    // dialect's functions in one batch: its rows, or nothing when the batch failed (nothing of
    // it then holds: the server ran it as one transaction).
    std::unique_ptr<ResultSet> ajustarDeUnaVez() {
        QString id = QString::fromUtf8(QTimeZone::systemTimeZone().id());
        if (id.isEmpty()) return nullptr;
        id.replace('\'', "''");
        const int timeout = qMax(0, m_wantedTimeout);
        m_appliedTimeout = m_wantedTimeout;
        Error ignored;
        auto rs = run(QStringLiteral("SET statement_timeout = %1; %2; SET TimeZone = '%3'; %4")
                          .arg(QString::number(timeout * 1000), QString::fromLatin1(kAjustes), id, dialect::postgresSetupCheck()),
                      nullptr, &ignored);
        if (!rs) m_appliedTimeout = -1;
        return rs;
    }

    // The session's time zone is this workstation's, so that GETDATE() and times with a zone read
    // as the clerk's local time whatever zone the server runs in. It is set on the session, never
    // on the process. A zone the server does not know by name goes as its present offset.
    bool setLocalTimeZone(Error* err) {
        const QTimeZone zone = QTimeZone::systemTimeZone();
        QString id = QString::fromUtf8(zone.id());
        id.replace('\'', "''");
        if (!id.isEmpty()) {
            Error ignored;
            if (run("SET TimeZone = '" + id + "'", nullptr, &ignored)) return true;
        }
        const int offset = zone.offsetFromUtc(QDateTime::currentDateTimeUtc());
        const QString interval = QString("%1%2:%3")
                                     .arg(offset < 0 ? '-' : '+')
                                     .arg(qAbs(offset) / 3600, 2, 10, QChar('0'))
                                     .arg(qAbs(offset) % 3600 / 60, 2, 10, QChar('0'));
        return run("SET TIME ZONE INTERVAL '" + interval + "' HOUR TO MINUTE", nullptr, err) != nullptr;
    }

    // After each statement while the settings made last (the time-out, how plans are made) are
    // provisional: a rollback (whole, or to a savepoint; a COMMIT of a failed transaction answers
    // ROLLBACK too) may have undone them, so they are made again before the next statement; once
    // the transaction has ended otherwise, they stay.
    void settleSettings(PGresult* r) {
        const bool rolledBack = r && qstrcmp(PQcmdStatus(r), "ROLLBACK") == 0;
        if (rolledBack || PQstatus(m_conn) == CONNECTION_BAD) {
            m_appliedTimeout = -1;
            m_planMode = PlanMode::Unknown;
            m_settingsProvisional = false;
        } else if (PQtransactionStatus(m_conn) == PQTRANS_IDLE) {
            m_settingsProvisional = false;
        }
    }

    Error resultError(PGresult* r) {
        if (PQstatus(m_conn) == CONNECTION_BAD || !r) return lostConnection(m_conn);
        const char* st = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        const char* cn = PQresultErrorField(r, PG_DIAG_CONSTRAINT_NAME);
        const char* msg = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
        return mapState(QString::fromLatin1(st ? st : "XX000"), QString::fromUtf8(msg ? msg : PQresultErrorMessage(r)).trimmed(),
                        QString::fromUtf8(cn ? cn : ""));
    }

    // A SELECT without values that the session sends again (a list's first page, the account
    // read again by its code) is planned once and its plan kept, as SQL Server keeps the plan of
    // a text it has seen: planning a page of the accounts' view costs about what reading it does
    // (a prefix of a name, with the finer statistics of the names, five times as much). Only
    // from its second run, so that a text sent once costs no preparation; only outside a
    // transaction, where a refused preparation spoils nothing; a text with values is left out,
    // since its kept plan would be made for any value. The name of the prepared statement, or
    // empty to send the text as it is. The plans kept are few and the oldest given up.
    QByteArray planGuardado(const QString& sql) {
        if (const auto it = m_planes.constFind(sql); it != m_planes.constEnd()) return *it;
        // (A list's last page names the value it starts from once, ahead of its SELECT.)
        static const QRegularExpression select(QStringLiteral("^\\s*(?:SELECT|WITH)\\s"),
                                               QRegularExpression::CaseInsensitiveOption);
        if (sql.contains(u';') || !select.match(sql).hasMatch()) return {};
        const int vista = m_vistas.value(sql, 0);
        if (vista < 0) return {};
        if (vista < 1) {
            if (m_vistas.size() >= kVistasLimit) m_vistas.clear();
            m_vistas.insert(sql, 1);
            return {};
        }
        if (m_planes.size() >= kPlanesLimit) olvidarPlan(m_ordenPlanes.first());
        const QByteArray nombre = "tv_plan_" + QByteArray::number(++m_planesHechos);
        PGresult* p = PQprepare(m_conn, nombre.constData(), sql.toUtf8().constData(), 0, nullptr);
        const bool ok = p && PQresultStatus(p) == PGRES_COMMAND_OK;
        PQclear(p);
        if (!ok) {
            m_vistas.insert(sql, -1); // not one the server prepares: sent as it is from now on
            return {};
        }
        m_planes.insert(sql, nombre);
        m_ordenPlanes.append(sql);
        return nombre;
    }

    void olvidarPlan(const QString sql) {
        const QByteArray nombre = m_planes.take(sql);
        m_ordenPlanes.removeOne(sql);
        m_vistas.remove(sql);
        if (nombre.isEmpty()) return;
        m_keptColumns.remove(nombre);
        PQclear(PQexec(m_conn, ("DEALLOCATE " + nombre).constData()));
    }

    // '?' placeholders (outside literals and quoted names) become $1, $2 ...; the text as the
    // server gets it. A window sends the same few statements again and again (a save, a scanner's
    // loads): each text is numbered once and kept, as the connection keeps its rewrites.
    const QByteArray& numbered(const QString& sql) {
        auto it = m_numbered.constFind(sql);
        if (it != m_numbered.constEnd()) return *it;
        if (m_numbered.size() >= kNumberedLimit) m_numbered.clear();
        return *m_numbered.insert(sql, numberPlaceholders(sql).toUtf8());
    }

    static QString numberPlaceholders(const QString& sql) {
        QString out;
        out.reserve(sql.size() + 8);
        int n = 0;
        QChar quote;
        qsizetype desde = 0; // the start of the run of characters not yet copied
        for (qsizetype i = 0; i < sql.size(); ++i) {
            const QChar ch = sql.at(i);
            if (!quote.isNull()) {
                if (ch == quote) quote = QChar();
                continue;
            }
            if (ch == u'\'' || ch == u'"') {
                quote = ch;
            } else if (ch == u'?') {
                out.append(QStringView(sql).sliced(desde, i - desde));
                out += u'$';
                out += QString::number(++n);
                desde = i + 1;
            }
        }
        out.append(QStringView(sql).sliced(desde));
        return out;
    }

    // Domains (our yes/no "tvbit" among them) arrive with their own oid: they are read as their
    // base type, and "tvbit" as a yes/no value.
    struct TypeInfo {
        Oid baseOid;
        bool isBit;
    };
    TypeInfo typeInfo(Oid oid) {
        switch (oid) {
        case BOOLOID:
        case BYTEAOID:
        case INT8OID:
        case INT2OID:
        case INT4OID:
        case TEXTOID:
        case OIDOID:
        case FLOAT4OID:
        case FLOAT8OID:
        case BPCHAROID:
        case VARCHAROID:
        case DATEOID:
        case TIMEOID:
        case TIMESTAMPOID:
        case TIMESTAMPTZOID:
        case NUMERICOID:
        case NAMEOID: return {oid, false};
        default: break;
        }
        auto it = m_types.constFind(oid);
        if (it != m_types.constEnd()) return *it;
        TypeInfo info{oid, false};
        PGresult* r = PQexec(m_conn,
                             QString("SELECT typname, typbasetype FROM pg_type WHERE oid = %1").arg(oid).toUtf8().constData());
        if (r && PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1) {
            info.isBit = QByteArray(PQgetvalue(r, 0, 0)) == "tvbit";
            const Oid base = Oid(QByteArray(PQgetvalue(r, 0, 1)).toUInt());
            if (base != 0) info.baseOid = base;
        }
        PQclear(r);
        m_types.insert(oid, info);
        return info;
    }

    struct Relation {
        QString name;
        QHash<int, QString> columns;
        QHash<int, QString> spelled;
        void take(const KnownColumn& k) {
            name = k.table;
            columns.insert(k.number, k.name);
            // a view's column comment that is its name in other letter case: its spelling
            if (!k.comment.isEmpty() && k.comment != k.name && k.comment.toUpper() == k.name) spelled.insert(k.number, k.comment);
        }
    };
    // A table's name and column names, read once (again when a column is not known yet).
    const Relation& relation(Oid oid, int attnum) {
        auto it = m_relations.constFind(oid);
        if (it != m_relations.constEnd() && it->columns.contains(attnum)) return *it;
        Relation rel;
        PGresult* r = PQexec(m_conn, lecturaColumnas({oid}).constData());
        for (const KnownColumn& k : columnasLeidas(r)) rel.take(k);
        PQclear(r);
        return *m_relations.insert(oid, rel);
    }

    PGconn* m_conn = nullptr;
    bool m_running = false; // a statement is on its way (a wait watcher may run meanwhile)
    QString m_name;
    int m_wantedTimeout = 30, m_appliedTimeout = -1;
    bool m_settingsProvisional = false;
    QHash<Oid, Relation> m_relations;
    QHash<Oid, TypeInfo> m_types;
    bool m_keep = false;
    // The statements the session keeps: text as sent -> its prepared statement's name and when it
    // was last used; the least used given up beyond the limit.
    struct Kept {
        QByteArray name;
        quint64 used = 0;
    };
    static constexpr qsizetype kKeptLimit = 200;
    QHash<QByteArray, Kept> m_kept;
    quint64 m_keptUses = 0, m_keptMade = 0;
    // How the session's statements with values are planned now (planFor).
    enum class PlanMode { Server, AnyValue, Unknown };
    PlanMode m_planMode = PlanMode::Server;
    // The plans kept of SELECTs sent again (planGuardado): text -> prepared statement's name,
    // the texts oldest first, and how many times each text was seen (-1: never prepared).
    static constexpr qsizetype kPlanesLimit = 100, kVistasLimit = 2000;
    QHash<QString, QByteArray> m_planes;
    QStringList m_ordenPlanes;
    QHash<QString, int> m_vistas;
    int m_planesHechos = 0;
    static constexpr qsizetype kNumberedLimit = 4000;
    QHash<QString, QByteArray> m_numbered; // statement as sent -> its text with numbered marks
    // The result columns of a kept statement as last described, with what the server said of
    // each (its type, modifier and table column): described again when any of that differs.
    struct KeptColumns {
        QList<ResultColumn> columns;
        QList<Oid> oids;
        std::vector<std::array<int, 4>> said;
        bool sameAs(const PGresult* r) const {
            if (said.empty() || int(said.size()) != PQnfields(r)) return false;
            for (int c = 0; c < int(said.size()); ++c)
                if (said[size_t(c)] !=
                    std::array<int, 4>{int(PQftype(r, c)), PQfmod(r, c), int(PQftable(r, c)), PQftablecol(r, c)})
                    return false;
            return true;
        }
        void take(const PGresult* r, const QList<ResultColumn>& cols, const QList<Oid>& o) {
            columns = cols;
            oids = o;
            said.clear();
            for (int c = 0; c < PQnfields(r); ++c)
                said.push_back({int(PQftype(r, c)), PQfmod(r, c), int(PQftable(r, c)), PQftablecol(r, c)});
        }
    };
    QHash<QByteArray, KeptColumns> m_keptColumns; // by prepared statement's name
};

} // namespace

std::unique_ptr<Driver> makePostgresDriver() { return std::make_unique<PostgresDriver>(); }

} // namespace tv::db
