#include "emergency_stats/estadistica.h"

#include "db/database.h"

#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <cstdint>
#include <functional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vel::emergency_stats {

namespace {

// A statement read straight through the engine: a million sheets are folded
// without making a value object per column.
class Lectura {
public:
    Lectura(db::Database& db, const QString& sql, const db::Params& params) : Lectura(abierta(db, sql), sql, params) {}
    Lectura(sqlite3* h, const QString& sql, const db::Params& params) : sql_(sql), h_(h)
    {
        const QByteArray texto = sql.toUtf8();
        if (sqlite3_prepare_v2(h_, texto.constData(), int(texto.size()), &st_, nullptr) != SQLITE_OK)
            falla();
        for (int i = 0; i < params.size(); ++i) {
            const QString t = params[i].toString();
            if (sqlite3_bind_text16(st_, i + 1, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT) != SQLITE_OK)
                falla();
        }
    }
    ~Lectura() { sqlite3_finalize(st_); }

    // Runs the statement again with three new text values.
    void reinicia(std::string_view a, std::string_view b, std::string_view c)
    {
        sqlite3_reset(st_);
        int i = 1;
        for (std::string_view t : {a, b, c})
            if (sqlite3_bind_text(st_, i++, t.data(), int(t.size()), SQLITE_TRANSIENT) != SQLITE_OK)
                falla();
    }
    Lectura(const Lectura&) = delete;
    Lectura& operator=(const Lectura&) = delete;

    bool siguiente()
    {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            falla();
        return false;
    }
    bool nulo(int c) const { return sqlite3_column_type(st_, c) == SQLITE_NULL; }
    // The text of a column; NULL reads as empty (`nulo` tells them apart).
    std::string_view texto(int c) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, c));
        return p ? std::string_view(p, size_t(sqlite3_column_bytes(st_, c))) : std::string_view();
    }
    bool numero(int c, double& v) const
    {
        const int t = sqlite3_column_type(st_, c);
        if (t != SQLITE_INTEGER && t != SQLITE_FLOAT)
            return false;
        v = sqlite3_column_double(st_, c);
        return true;
    }
    int tipo(int c) const { return sqlite3_column_type(st_, c); }
    qint64 entero(int c) const { return sqlite3_column_int64(st_, c); }

private:
    static sqlite3* abierta(db::Database& db, const QString& sql)
    {
        if (!db.isOpen())
            throw db::DbError(db::DbError::Kind::NotOpen, 0, QStringLiteral("La base de datos no está abierta"), sql);
        return db.handle();
    }
    [[noreturn]] void falla()
    {
        const int code = sqlite3_extended_errcode(h_);
        const QString texto = QString::fromUtf8(sqlite3_errmsg(h_));
        // A constructor that throws runs no destructor.
        sqlite3_finalize(st_);
        st_ = nullptr;
        throw db::DbError(db::DbError::Kind::Other, code, texto, sql_);
    }

    QString sql_;
    sqlite3* h_ = nullptr;
    sqlite3_stmt* st_ = nullptr;
};

// The engine's trim(): blanks only.
std::string_view recorta(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// Position of a one-character code in `codigos`, compared exactly; -1 if none.
int posicion(std::string_view v, std::string_view codigos)
{
    if (v.size() != 1)
        return -1;
    const size_t p = codigos.find(v[0]);
    return p == std::string_view::npos ? -1 : int(p);
}

char mayuscula(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Respiratory group of a condition's first three characters (case ignored):
// bit 0 influenza, 1 pneumonia, 2 other acute infections.
int grupoRespiratorio(std::string_view codigo)
{
    if (codigo.size() < 3 || mayuscula(codigo[0]) != 'J' || codigo[1] < '0' || codigo[1] > '9' || codigo[2] < '0'
        || codigo[2] > '9')
        return 0;
    const int n = (codigo[1] - '0') * 10 + (codigo[2] - '0');
    if (n >= 9 && n <= 11)
        return 1;
    if (n >= 12 && n <= 18)
        return 2;
    if ((n >= 0 && n <= 6) || (n >= 19 && n <= 22))
        return 4;
    return 0;
}

// Sheet keys (NOVEK, FOLIO, FECHAALTA) as the engine joins them, without
// regard to ASCII case, each with a small value; exact, in one block of text.
class TablaClaves {
public:
    void reserva(size_t n)
    {
        entradas_.reserve(n);
        texto_.reserve(n * 32);
    }
    void agrega(std::string_view clave, int valor)
    {
        entradas_.push_back({uint32_t(texto_.size()), uint32_t(clave.size()), valor});
        texto_.append(clave);
    }
    // Call once every key is in.
    void indexa()
    {
        size_t n = 16;
        while (n < entradas_.size() * 2)
            n <<= 1;
        huecos_.assign(n, 0);
        for (size_t i = 0; i < entradas_.size(); ++i) {
            const Entrada& e = entradas_[i];
            size_t h = hash({texto_.data() + e.inicio, e.largo}) & (n - 1);
            while (huecos_[h])
                h = (h + 1) & (n - 1);
            huecos_[h] = uint32_t(i + 1);
        }
    }
    // The key's value, or -1.
    int busca(std::string_view clave) const { return busca(clave, hash(clave)); }
    int busca(std::string_view clave, size_t hashClave) const
    {
        if (huecos_.empty())
            return -1;
        const size_t n = huecos_.size();
        for (size_t h = hashClave & (n - 1); huecos_[h]; h = (h + 1) & (n - 1)) {
            const Entrada& e = entradas_[huecos_[h] - 1];
            if (e.largo == clave.size() && std::string_view(texto_.data() + e.inicio, e.largo) == clave)
                return e.valor;
        }
        return -1;
    }
    bool vacia() const { return entradas_.empty(); }
    size_t size() const { return entradas_.size(); }
    std::string_view claveEn(size_t i) const { return {texto_.data() + entradas_[i].inicio, entradas_[i].largo}; }
    int valorEn(size_t i) const { return entradas_[i].valor; }
    // The three parts of a key.
    static void partes(std::string_view clave, std::string_view (&p)[3])
    {
        for (auto& parte : p) {
            const size_t fin = clave.find('\x1f');
            parte = clave.substr(0, fin);
            clave.remove_prefix(fin + 1);
        }
    }

    // NOVEK, FOLIO and FECHAALTA of a row, upper-cased, into `buffer`.
    static std::string_view clave(std::string& buffer, std::string_view a, std::string_view b, std::string_view c)
    {
        buffer.clear();
        for (std::string_view parte : {a, b, c}) {
            for (char ch : parte)
                buffer.push_back((ch >= 'a' && ch <= 'z') ? char(ch - 'a' + 'A') : ch);
            buffer.push_back('\x1f');
        }
        return buffer;
    }

    static size_t hash(std::string_view s)
    {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : s) {
            h ^= c;
            h *= 1099511628211ull;
        }
        return size_t(h ^ (h >> 29));
    }
private:
    struct Entrada {
        uint32_t inicio;
        uint32_t largo;
        int valor;
    };
    std::string texto_;
    std::vector<Entrada> entradas_;
    std::vector<uint32_t> huecos_;
};

constexpr std::string_view kSexos = "129";
constexpr std::string_view kTipos = "123";
constexpr std::string_view kMotivos = "12349";
constexpr std::string_view kDestinos = "12345679";
constexpr std::string_view kCamas = "1239";
constexpr std::string_view kDerechos = "0123456789GP";

struct Menor {
    int parte;
    int grupos;
};

// Age band of the age and sex counts: 0 <1, 1 1-4, 2 5-14, 3 15-64, 4 65+,
// 5 not specified; -1 none.
int banda(std::string_view unidad, bool hayEdad, double edad)
{
    const int u = posicion(recorta(unidad), "01239");
    switch (u) {
    case 0:
    case 1:
    case 2:
        return hayEdad && edad == 99 ? 5 : 0;
    case 3:
        if (!hayEdad)
            return -1;
        if (edad == 999)
            return 5;
        if (edad <= 4)
            return 1;
        if (edad >= 5 && edad <= 14)
            return 2;
        if (edad >= 15 && edad <= 64)
            return 3;
        if (edad >= 65)
            return 4;
        return -1;
    case 4:
        return 5;
    default:
        return -1;
    }
}

// Age part of the under-five counts: 0 under one year, 1 one year, 2 two to
// four; -1 none. The unit is compared as stored.
int parteMenor(std::string_view unidad, bool hayEdad, double edad)
{
    const int u = posicion(unidad, "0123");
    if (u >= 0 && u <= 2)
        return hayEdad && edad == 99 ? -1 : 0;
    if (u == 3 && hayEdad) {
        if (edad == 1)
            return 1;
        if (edad >= 2 && edad <= 4)
            return 2;
    }
    return -1;
}


// One row's values as an aggregate step receives them.
class FilaValores {
public:
    explicit FilaValores(sqlite3_value** v) : v_(v) {}
    bool nulo(int c) const { return sqlite3_value_type(v_[c]) == SQLITE_NULL; }
    std::string_view texto(int c) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v_[c]));
        return p ? std::string_view(p, size_t(sqlite3_value_bytes(v_[c]))) : std::string_view();
    }
    bool numero(int c, double& v) const
    {
        const int t = sqlite3_value_type(v_[c]);
        if (t != SQLITE_INTEGER && t != SQLITE_FLOAT)
            return false;
        v = sqlite3_value_double(v_[c]);
        return true;
    }
    int tipo(int c) const { return sqlite3_value_type(v_[c]); }
    qint64 entero(int c) const { return sqlite3_value_int64(v_[c]); }

private:
    sqlite3_value** v_;
};

using Pliegue = std::function<void(const FilaValores&)>;

void pasoPliegue(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    (*static_cast<Pliegue*>(sqlite3_user_data(ctx)))(FilaValores(argv));
}

void finPliegue(sqlite3_context* ctx)
{
    sqlite3_result_null(ctx);
}

// Folds the chosen sheets inside the engine, as an aggregate of our own for
// the length of one statement: a row costs no trip out of the engine. False
// when the function cannot be set up (the caller then reads row by row).
bool pliegaEnMotor(sqlite3* h, const QString& columnas, const QString& resto, const db::Params& params, Pliegue pliegue)
{
    static const char* const kNombre = "velmorias_pliega_hojas";
    const int n = int(columnas.count(QLatin1Char(',')) + 1);
    if (sqlite3_create_function_v2(h, kNombre, n, SQLITE_UTF8, &pliegue, nullptr, pasoPliegue, finPliegue, nullptr)
        != SQLITE_OK)
        return false;
    struct Retira {
        sqlite3* h;
        int n;
        ~Retira() { sqlite3_create_function_v2(h, kNombre, n, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr); }
    } retira{h, n};
    Lectura q(h, QStringLiteral("SELECT velmorias_pliega_hojas(") + columnas + QStringLiteral(")") + resto, params);
    while (q.siguiente()) {
    }
    return true;
}

const QString kColumnasHoja = QStringLiteral(
    "e.SEXO, e.CVEEDAD, e.EDAD, e.TIPOVELMORIA, e.MOTATE, e.ENVIADOA, e.TIPOCAMA, "
    "e.AFECPRIN, e.IRA, e.PLANEDA, e.SOBRESEDA, e.DERHAB, e.NOVEK, e.FOLIO, e.FECHAALTA");

// The figures of one run of sheets, and the keys their child rows are
// matched by.
struct Parcial {
    qint64 hojas = 0;
    std::array<qint64, kNumFormulas> v{};
    // Sachets per plan and age part, kept apart from the counts until the
    // end: a sum that is not above zero prints 0.
    qint64 sobres[3][3] = {};
    double sobresFraccion[3][3] = {};
    // Chosen sheets whose entitlement is one of the twelve (their procedures
    // count), and the under-five ones (their conditions count).
    TablaClaves derechos, claveMenores;
    std::vector<Menor> menores;
    std::string buffer;

    template <class Fila>
    void pliega(const Fila& q)
    {
        ++hojas;
        const std::string_view sexo = q.texto(0);
        const std::string_view unidad = q.texto(1);
        double edad = 0;
        const bool hayEdad = q.numero(2, edad);
        const int tipo = posicion(recorta(q.texto(3)), kTipos);
        const std::string_view motivo = q.texto(4);
        const int sexoExacto = posicion(sexo, kSexos);
        const int sexoRecortado = posicion(recorta(sexo), kSexos);

        const int b = banda(unidad, hayEdad, edad);
        if (b >= 0 && sexoExacto >= 0)
            ++v[size_t(idxEdadSexo(b, sexoExacto))];

        if (tipo >= 0) {
            const int motivoExacto = posicion(motivo, kMotivos);
            if (sexoRecortado >= 0) {
                if (tipo == 2)
                    ++v[size_t(idxTipo3(sexoRecortado))];
                else if (motivoExacto >= 0)
                    ++v[size_t(idxTipoMotivo(sexoRecortado, tipo, motivoExacto))];
            }
            const int destino = posicion(q.texto(5), kDestinos);
            if (destino >= 0) {
                if (tipo == 2) {
                    ++v[size_t(idxDestino(10, destino))];
                } else {
                    const int motivoRecortado = posicion(recorta(motivo), kMotivos);
                    if (motivoRecortado >= 0)
                        ++v[size_t(idxDestino(5 * tipo + motivoRecortado, destino))];
                }
            }
            if (tipo == 2) {
                ++v[kIdxNoAplicaMG];
            } else {
                const int cama = posicion(recorta(q.texto(6)), kCamas);
                if (cama >= 0 && motivoExacto >= 0)
                    ++v[size_t(idxCama(cama, tipo, motivoExacto))];
            }
        }

        const int derecho = posicion(recorta(q.texto(11)), kDerechos);
        const int parte = parteMenor(unidad, hayEdad, edad);
        if (derecho >= 0 || parte >= 0) {
            const std::string_view clave = TablaClaves::clave(buffer, q.texto(12), q.texto(13), q.texto(14));
            if (derecho >= 0)
                derechos.agrega(clave, derecho);
            if (parte >= 0) {
                claveMenores.agrega(clave, int(menores.size()));
                menores.push_back(Menor{parte, grupoRespiratorio(q.texto(7))});
            }
        }
        if (parte < 0)
            return;
        const std::string_view plan = q.texto(9);
        if (plan.size() == 1) {
            const char p = mayuscula(plan[0]);
            if (p == 'A' || p == 'B' || p == 'C')
                ++v[size_t(idxMenores(0, parte))];
        }
        const std::string_view planRecortado = recorta(plan);
        if (planRecortado.size() == 1) {
            const char p = mayuscula(planRecortado[0]);
            if (p >= 'A' && p <= 'C') {
                const int i = p - 'A';
                if (q.tipo(10) == SQLITE_INTEGER)
                    sobres[i][parte] += q.entero(10);
                else if (double f = 0; q.tipo(10) == SQLITE_FLOAT && q.numero(10, f))
                    sobresFraccion[i][parte] += f;
            }
        }
        const int ira = posicion(recorta(q.texto(8)), "12");
        if (ira >= 0)
            ++v[size_t(idxMenores(7 + ira, parte))];
    }

    // Reads the sheets `resto` (FROM ... WHERE ...) selects.
    void lee(sqlite3* h, bool motor, const QString& resto, const db::Params& params)
    {
        if (motor && pliegaEnMotor(h, kColumnasHoja, resto, params, [this](const FilaValores& f) { pliega(f); }))
            return;
        Lectura q(h, QStringLiteral("SELECT ") + kColumnasHoja + resto, params);
        while (q.siguiente())
            pliega(q);
    }

    void suma(const Parcial& o)
    {
        hojas += o.hojas;
        for (size_t i = 0; i < v.size(); ++i)
            v[i] += o.v[i];
        for (int p = 0; p < 3; ++p)
            for (int a = 0; a < 3; ++a) {
                sobres[p][a] += o.sobres[p][a];
                sobresFraccion[p][a] += o.sobresFraccion[p][a];
            }
    }
};

// Read-only connections of their own to the year file, one per worker, so
// that the big tables are read in rowid slices side by side.
class Lectoras {
public:
    Lectoras() = default;
    Lectoras(const Lectoras&) = delete;
    Lectoras& operator=(const Lectoras&) = delete;
    ~Lectoras() { cierra(); }
    void cierra()
    {
        for (sqlite3* h : h_)
            if (h)
                sqlite3_close(h);
        h_.clear();
    }
    // False when a connection cannot be opened (the caller reads alone).
    bool abre(const char* ruta, int n)
    {
        // Each reads the schema: opened side by side too.
        h_.assign(size_t(n), nullptr);
        std::vector<std::thread> hilos;
        for (size_t i = 0; i < h_.size(); ++i)
            hilos.emplace_back([this, ruta, i] {
                if (sqlite3_open_v2(ruta, &h_[i], SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
                    sqlite3_busy_timeout(h_[i], 5000);
                    // Read the schema now, in this worker.
                    sqlite3_exec(h_[i], "SELECT 1 FROM sqlite_schema LIMIT 1", nullptr, nullptr, nullptr);
                } else {
                    sqlite3_close(h_[i]);
                    h_[i] = nullptr;
                }
            });
        for (auto& t : hilos)
            t.join();
        for (sqlite3* h : h_)
            if (!h)
                return false;
        return true;
    }
    int size() const { return int(h_.size()); }
    // Runs trabajo(connection, slice) for each worker's slice at once; the
    // first error is thrown here once all are done.
    void enParalelo(const std::function<void(sqlite3*, int)>& trabajo)
    {
        std::vector<std::exception_ptr> errores(h_.size());
        std::vector<std::thread> hilos;
        for (size_t i = 0; i < h_.size(); ++i)
            hilos.emplace_back([&, i] {
                try {
                    trabajo(h_[i], int(i));
                } catch (...) {
                    errores[i] = std::current_exception();
                }
            });
        for (auto& t : hilos)
            t.join();
        for (auto& e : errores)
            if (e)
                std::rethrow_exception(e);
    }

private:
    std::vector<sqlite3*> h_;
};

struct Rango {
    qint64 desde = 0;
    qint64 hasta = -1;
};

Rango rangoRowid(sqlite3* h, const char* tabla)
{
    // Each on its own: together they would scan the table.
    Lectura q(h, QStringLiteral("SELECT (SELECT min(rowid) FROM %1), (SELECT max(rowid) FROM %1)").arg(QLatin1String(tabla)),
              {});
    Rango r;
    if (q.siguiente() && !q.nulo(0)) {
        r.desde = q.entero(0);
        r.hasta = q.entero(1);
    }
    return r;
}

// " AND <alias>rowid BETWEEN a AND b" for slice i of n.
QString tramo(const Rango& r, int i, int n, const char* alias)
{
    const qint64 total = r.hasta - r.desde + 1;
    const qint64 a = r.desde + total * i / n;
    const qint64 b = r.desde + total * (i + 1) / n - 1;
    return QStringLiteral(" %1rowid BETWEEN %2 AND %3").arg(QLatin1String(alias)).arg(a).arg(b);
}

} // namespace

int EstadisticaVelmorias::hilosPorOmision()
{
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 6u));
}

ResultadoVelmorias EstadisticaVelmorias::calcula(const SeleccionVelmorias& sel)
{
    ResultadoVelmorias r;
    tiempos_ = {};
    QElapsedTimer reloj;
    reloj.start();
    if (!db_.isOpen())
        throw db::DbError(db::DbError::Kind::NotOpen, 0, QStringLiteral("La base de datos no está abierta"), QString());
    sqlite3* h = db_.handle();

    // Other connections see only what is committed, and only in a file.
    Lectoras lectoras;
    const char* ruta = sqlite3_db_filename(h, "main");
    Rango hojasRango;
    if (hilos_ > 1 && ruta && *ruta && sqlite3_get_autocommit(h)) {
        hojasRango = rangoRowid(h, "VELMORIAS");
        if (hojasRango.hasta - hojasRango.desde + 1 >= umbralParalelo_ && !lectoras.abre(ruta, hilos_))
            lectoras.cierra();
    }
    const int n = lectoras.size();

    // Sheets, each slice with its own keys (a key is in one slice only).
    const QString resto = sel.desde() + QStringLiteral("WHERE (") + sel.where + QStringLiteral(")");
    std::vector<Parcial> partes(static_cast<size_t>(std::max(n, 1)));
    if (n == 0) {
        partes[0].lee(h, motor_, resto, sel.params);
        partes[0].derechos.indexa();
        partes[0].claveMenores.indexa();
    } else {
        lectoras.enParalelo([&](sqlite3* c, int i) {
            Parcial& parte = partes[size_t(i)];
            parte.lee(c, motor_, resto + QStringLiteral(" AND") + tramo(hojasRango, i, n, "e."), sel.params);
            parte.derechos.indexa();
            parte.claveMenores.indexa();
        });
    }
    Parcial total;
    for (const Parcial& parte : partes)
        total.suma(parte);
    auto& v = r.valores;
    v = total.v;
    r.hojas = total.hojas;
    for (int p = 0; p < 3; ++p)
        for (int a = 0; a < 3; ++a) {
            const qint64 suma = total.sobres[p][a] + qRound64(total.sobresFraccion[p][a]);
            v[size_t(idxMenores(4 + p, a))] = suma > 0 ? suma : 0;
        }
    qint64 conDerecho = 0, menores = 0;
    for (const Parcial& parte : partes) {
        conDerecho += qint64(parte.derechos.size());
        menores += qint64(parte.menores.size());
    }
    tiempos_.hojas = reloj.restart();
    std::string_view p[3];

    // Procedures, with their kind from the catalogue (none when uncatalogued
    // or without a kind).
    auto cuentaProcedimiento = [](std::array<qint64, kNumFormulas>& cuenta, int derecho, std::string_view clase) {
        clase = recorta(clase);
        int c = 2;
        if (clase.size() == 1 && mayuscula(clase[0]) == 'T')
            c = 0;
        else if (clase.size() == 1 && mayuscula(clase[0]) == 'Q')
            c = 1;
        ++cuenta[size_t(idxProcedimiento(c, derecho))];
    };
    if (conDerecho == 0) {
    } else if (conDerecho < umbral_) {
        // Few sheets: each one's procedures through the index.
        Lectura q(h,
                  QStringLiteral("SELECT k.PROCED FROM PROCEDIMIENTOS d JOIN CATCIE9MC k ON k.CVE_PROC = d.PROMED "
                                 "WHERE d.NOVEK = ? AND d.FOLIO = ? AND d.FECHAALTA = ? AND k.PROCED IS NOT NULL"),
                  {});
        for (const Parcial& parte : partes)
            for (size_t i = 0; i < parte.derechos.size(); ++i) {
                TablaClaves::partes(parte.derechos.claveEn(i), p);
                q.reinicia(p[0], p[1], p[2]);
                while (q.siguiente())
                    cuentaProcedimiento(v, parte.derechos.valorEn(i), q.texto(0));
            }
    } else {
        // Many sheets: the whole table once, matched to the sheets in memory.
        // The catalogue's codes, matched as the engine matches them.
        std::unordered_map<std::string, std::string> clases;
        {
            Lectura q(h, QStringLiteral("SELECT CVE_PROC, PROCED FROM CATCIE9MC WHERE PROCED IS NOT NULL"), {});
            std::string k;
            while (q.siguiente()) {
                k.assign(q.texto(0));
                for (char& ch : k)
                    ch = mayuscula(ch);
                clases.emplace(k, std::string(q.texto(1)));
            }
        }
        auto lee = [&](sqlite3* c, const QString& donde, std::array<qint64, kNumFormulas>& cuenta) {
            Lectura q(c, QStringLiteral("SELECT NOVEK, FOLIO, FECHAALTA, PROMED FROM PROCEDIMIENTOS") + donde, {});
            std::string codigo, clave;
            while (q.siguiente()) {
                if (q.nulo(3))
                    continue;
                const std::string_view k = TablaClaves::clave(clave, q.texto(0), q.texto(1), q.texto(2));
                const size_t hk = TablaClaves::hash(k);
                int derecho = -1;
                for (const Parcial& parte : partes)
                    if ((derecho = parte.derechos.busca(k, hk)) >= 0)
                        break;
                if (derecho < 0)
                    continue;
                codigo.assign(q.texto(3));
                for (char& ch : codigo)
                    ch = mayuscula(ch);
                const auto it = clases.find(codigo);
                if (it != clases.end())
                    cuentaProcedimiento(cuenta, derecho, it->second);
            }
        };
        if (n == 0) {
            lee(h, QString(), v);
        } else {
            const Rango rango = rangoRowid(h, "PROCEDIMIENTOS");
            std::vector<std::array<qint64, kNumFormulas>> cuentas(static_cast<size_t>(n));
            lectoras.enParalelo([&](sqlite3* c, int i) {
                cuentas[size_t(i)] = {};
                lee(c, QStringLiteral(" WHERE") + tramo(rango, i, n, ""), cuentas[size_t(i)]);
            });
            for (const auto& cuenta : cuentas)
                for (size_t i = 0; i < v.size(); ++i)
                    v[i] += cuenta[i];
        }
    }
    tiempos_.procedimientos = reloj.restart();

    // Condition rows of the under-five sheets: a sheet counts once per group,
    // through its principal condition or any of its rows.
    if (menores > 0 && menores < umbral_) {
        Lectura q(h,
                  QStringLiteral("SELECT substr(AFEC, 1, 3) FROM AFECCIONES WHERE NOVEK = ? AND FOLIO = ? AND FECHAALTA = ? "
                                 "AND AFEC LIKE 'J%'"),
                  {});
        for (Parcial& parte : partes)
            for (size_t i = 0; i < parte.claveMenores.size(); ++i) {
                TablaClaves::partes(parte.claveMenores.claveEn(i), p);
                q.reinicia(p[0], p[1], p[2]);
                while (q.siguiente())
                    parte.menores[size_t(parte.claveMenores.valorEn(i))].grupos |= grupoRespiratorio(q.texto(0));
            }
    } else if (menores > 0) {
        auto lee = [&](sqlite3* c, const QString& donde) {
            Lectura q(c,
                      // The code whole: a cut made by the engine costs a copy.
                      QStringLiteral("SELECT NOVEK, FOLIO, FECHAALTA, AFEC FROM AFECCIONES WHERE AFEC LIKE 'J%'")
                          + donde,
                      {});
            std::string clave;
            while (q.siguiente()) {
                const int g = grupoRespiratorio(q.texto(3));
                if (!g)
                    continue;
                const std::string_view k = TablaClaves::clave(clave, q.texto(0), q.texto(1), q.texto(2));
                const size_t hk = TablaClaves::hash(k);
                for (Parcial& parte : partes)
                    if (const int i = parte.claveMenores.busca(k, hk); i >= 0) {
                        // Slices of this table may share a sheet.
                        std::atomic_ref<int>(parte.menores[size_t(i)].grupos).fetch_or(g, std::memory_order_relaxed);
                        break;
                    }
            }
        };
        if (n == 0) {
            lee(h, QString());
        } else {
            const Rango rango = rangoRowid(h, "AFECCIONES");
            lectoras.enParalelo([&](sqlite3* c, int i) { lee(c, QStringLiteral(" AND") + tramo(rango, i, n, "")); });
        }
    }
    for (const Parcial& parte : partes)
        for (const Menor& m : parte.menores)
            for (int g = 0; g < 3; ++g)
                if (m.grupos & (1 << g))
                    ++v[size_t(idxMenores(1 + g, m.parte))];
    tiempos_.afecciones = reloj.elapsed();
    return r;
}

} // namespace vel::emergency_stats
