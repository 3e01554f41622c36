#include "queries/criterio.h"

#include "db/fechas.h"
#include "db/pliegue.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <deque>
#include <vector>

namespace vel::queries {

bool Condicion::nombraHijos() const
{
    for (QChar a : alias)
        if (a != QLatin1Char('U'))
            return true;
    return false;
}

QString ErrorCriterio::texto() const
{
    return QStringLiteral("Línea %1, columna %2: %3").arg(linea).arg(columna).arg(mensaje);
}

const QStringList& operadores()
{
    static const QStringList o = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">"),
                                  QStringLiteral(">="), QStringLiteral("<"), QStringLiteral("<="),
                                  QStringLiteral("Like")};
    return o;
}

QString patronLike(const QString& patron)
{
    QString r;
    r.reserve(patron.size() + 4);
    for (QChar c : patron) {
        switch (c.unicode()) {
        case '*':
        case '%': r += QLatin1Char('%'); break;
        case '?':
        case '_': r += QLatin1Char('_'); break;
        case '\\': r += QLatin1String("\\\\"); break;
        default: r += c;
        }
    }
    return r;
}

namespace {

// Thrown inside the compiler only; compilaCriterio turns it into a result.
struct Rechazo {
    QString mensaje;
    int posicion;
};

// What the engine takes, with room to spare. Its parser holds about 75
// pending symbols of the export's statement (a typed parenthesis takes one,
// a connective with what stands before it two, a Not one); its expression
// trees may be some 500 deep inside a subquery. A chain of one connective
// is written flat, which costs nothing on the parser but one level of tree
// per term, so long chains are cut into parts of their own parentheses.
constexpr int kMaxParentesis = 30;   // typed nesting; a deep criteria is rewritten to 2 symbols a level
constexpr int kPilaMax = 70;
constexpr int kAlturaMax = 400;
constexpr int kAlturaTermino = 5;    // the tallest term: a folded name Not Like
constexpr int kCadena = 16;          // terms written flat in one chain
constexpr int kMaxValores = 32766;   // the engine's default number of bound values
constexpr int kMaxPatron = 50000;    // the engine's longest Like pattern, in bytes

enum class T { Fin, Malo, Ident, Cadena, Numero, FechaHash, Op, ParA, ParC };

struct Token {
    T tipo = T::Fin;
    QString texto;   // identifier or operator as written; a string's value; a number as typed; why a Malo token is wrong
    QDate fecha;     // of a #yyyy/mm/dd# literal
    int pos = 0;
};

bool esInicioNombre(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool esNombre(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

bool esPalabraClave(const QString& s)
{
    static const QStringList k = {QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"),
                                  QStringLiteral("LIKE"), QStringLiteral("IS")};
    return k.contains(s.toUpper());
}

// Words of the engine's language that a criteria never uses.
bool esReservada(const QString& s)
{
    static const QSet<QString> r = [] {
        QSet<QString> c;
        for (const char* p : {"SELECT", "FROM", "WHERE", "DROP", "DELETE", "INSERT", "UPDATE", "UNION", "EXISTS",
                              "IN", "BETWEEN", "CREATE", "ALTER", "ATTACH", "DETACH", "PRAGMA", "VACUUM", "REPLACE",
                              "TRUE", "FALSE", "INTERSECT", "EXCEPT", "ALL", "DISTINCT", "ORDER", "GROUP", "BY",
                              "HAVING", "LIMIT", "OFFSET", "JOIN", "ON", "USING", "AS", "INTO", "VALUES", "TABLE",
                              "CASE", "WHEN", "THEN", "ELSE", "END", "CAST", "COLLATE", "GLOB", "REGEXP", "MATCH",
                              "ESCAPE", "ISNULL", "NOTNULL", "WITH"})
            c.insert(QString::fromLatin1(p));
        return c;
    }();
    return r.contains(s.toUpper());
}

// Reads the text one token at a time, as the parser asks for them, so that
// a refusal names the first thing that cannot stand where it stands. What
// cannot be read becomes a Malo token: the parser refuses it only when it
// gets there.
class Lexico {
public:
    explicit Lexico(const QString& s) : s_(s) {}

    Token siguiente(const Token* previo)
    {
        try {
            return lee(previo);
        } catch (const Rechazo& r) {
            Token t;
            t.tipo = T::Malo;
            t.texto = r.mensaje;
            t.pos = r.posicion;
            return t;
        }
    }

private:
    QChar at(int i) const { return i < s_.size() ? s_[i] : QChar(); }

    Token lee(const Token* previo)
    {
        while (i_ < s_.size() && (s_[i_].isSpace()))
            ++i_;
        Token t;
        t.pos = i_;
        if (i_ >= s_.size())
            return t;
        const QChar c = s_[i_];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString valor = QStringLiteral(""); // '' is an empty text, never null
            int j = i_ + 1;
            for (;;) {
                if (j >= s_.size())
                    throw Rechazo{QStringLiteral("falta cerrar la comilla"), i_};
                if (s_[j] == c) {
                    if (at(j + 1) == c) {
                        valor += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                valor += s_[j++];
            }
            t.tipo = T::Cadena;
            t.texto = valor;
            i_ = j + 1;
            return t;
        }
        if (c == QLatin1Char('#')) {
            const int fin = s_.indexOf(QLatin1Char('#'), i_ + 1);
            if (fin < 0)
                throw Rechazo{QStringLiteral("falta cerrar la fecha con «#»"), i_};
            const QString dentro = s_.mid(i_ + 1, fin - i_ - 1).trimmed();
            static const QRegularExpression forma(QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})$"));
            const auto m = forma.match(dentro);
            QDate f;
            if (m.hasMatch())
                f = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
            if (!f.isValid())
                throw Rechazo{QStringLiteral("«#%1#» no es una fecha (#aaaa/mm/dd#)").arg(dentro), i_};
            t.tipo = T::FechaHash;
            t.fecha = f;
            t.texto = s_.mid(i_, fin - i_ + 1);
            i_ = fin + 1;
            return t;
        }
        const bool operando = !previo || previo->tipo == T::Op || previo->tipo == T::ParA
            || (previo->tipo == T::Ident && esPalabraClave(previo->texto));
        if (c.isDigit() || (c == QLatin1Char('.') && at(i_ + 1).isDigit())
            || (c == QLatin1Char('-') && operando && (at(i_ + 1).isDigit() || at(i_ + 1) == QLatin1Char('.')))) {
            int j = i_ + (c == QLatin1Char('-') ? 1 : 0);
            while (at(j).isDigit())
                ++j;
            if (at(j) == QLatin1Char('.')) {
                ++j;
                while (at(j).isDigit())
                    ++j;
            }
            if (esNombre(at(j)) || at(j) == QLatin1Char('.'))
                throw Rechazo{QStringLiteral("número mal escrito"), i_};
            t.tipo = T::Numero;
            t.texto = s_.mid(i_, j - i_);
            i_ = j;
            return t;
        }
        if (esInicioNombre(c)) {
            int j = i_;
            while (esNombre(at(j)))
                ++j;
            if (at(j) == QLatin1Char('.') && esInicioNombre(at(j + 1))) {
                ++j;
                while (esNombre(at(j)))
                    ++j;
            }
            t.tipo = T::Ident;
            t.texto = s_.mid(i_, j - i_);
            i_ = j;
            return t;
        }
        if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            t.tipo = c == QLatin1Char('(') ? T::ParA : T::ParC;
            t.texto = c;
            ++i_;
            return t;
        }
        if (c == QLatin1Char('-') && at(i_ + 1) == QLatin1Char('-'))
            throw Rechazo{QStringLiteral("no se permiten comentarios («--»)"), i_};
        if (c == QLatin1Char('/') && at(i_ + 1) == QLatin1Char('*'))
            throw Rechazo{QStringLiteral("no se permiten comentarios («/*»)"), i_};
        if (c == QLatin1Char('[') || c == QLatin1Char(']'))
            throw Rechazo{QStringLiteral("no se permiten corchetes"), i_};
        if (c == QLatin1Char(';'))
            throw Rechazo{QStringLiteral("no se permite «;»: el criterio es una sola condición"), i_};
        if (c == QLatin1Char('=')) {
            t.tipo = T::Op;
            t.texto = QStringLiteral("=");
            ++i_;
            return t;
        }
        if (c == QLatin1Char('<') || c == QLatin1Char('>')) {
            QString op = c;
            if (at(i_ + 1) == QLatin1Char('=') || (c == QLatin1Char('<') && at(i_ + 1) == QLatin1Char('>')))
                op += at(i_ + 1);
            t.tipo = T::Op;
            t.texto = op;
            i_ += int(op.size());
            return t;
        }
        throw Rechazo{QStringLiteral("carácter no permitido «%1»").arg(c), i_};
    }

    const QString& s_;
    int i_ = 0;
};

struct Operando {
    enum class K { Campo, Texto, Numero, Fecha, Nulo } k = K::Texto;
    const Campo* campo = nullptr;
    QString texto;
    QDate fecha;
    int pos = 0;
};

QString espejo(const QString& op)
{
    if (op == QLatin1String(">")) return QStringLiteral("<");
    if (op == QLatin1String("<")) return QStringLiteral(">");
    if (op == QLatin1String(">=")) return QStringLiteral("<=");
    if (op == QLatin1String("<=")) return QStringLiteral(">=");
    return op;
}

QVariant numeroDe(const QString& texto, bool* ok)
{
    const QString t = texto.trimmed();
    static const QRegularExpression forma(QStringLiteral("^-?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!forma.match(t).hasMatch()) {
        *ok = false;
        return {};
    }
    *ok = true;
    if (!t.contains(QLatin1Char('.'))) {
        bool entero = false;
        const qlonglong n = t.toLongLong(&entero);
        if (entero)
            return n;
    }
    return t.toDouble();
}

// Binds a literal against a field of the given class, or refuses it.
QVariant valorPara(const Campo& campo, const Operando& v)
{
    switch (campo.clase) {
    case Clase::Texto: {
        if (v.k == Operando::K::Fecha)
            return db::aIso(v.fecha);
        // A number keeps its text as typed (leading zeros); an empty text is
        // bound as one, never as null.
        const QString t = v.texto.isNull() ? QStringLiteral("") : v.texto;
        return campo.plegado ? db::pliega(t) : t;
    }
    case Clase::Numero: {
        bool ok = false;
        QVariant n;
        if (v.k == Operando::K::Numero)
            n = numeroDe(v.texto, &ok);
        if (!ok)
            throw Rechazo{QStringLiteral("%1 es numérico: se esperaba un número").arg(campo.nombre), v.pos};
        return n;
    }
    case Clase::Fecha:
        if (v.k == Operando::K::Fecha)
            return db::aIso(v.fecha);
        if (v.k == Operando::K::Texto) {
            if (const auto f = db::leeFecha(v.texto.trimmed()))
                return db::aIso(*f);
        }
        throw Rechazo{QStringLiteral("%1 es una fecha: «%2» no es una fecha (dd/mm/aaaa)")
                          .arg(campo.nombre, v.texto),
                      v.pos};
    }
    return {};
}

// A date range usually spans much of the year: reading the table straight
// through beats a lookup per row through the date index, so the term is kept
// off the index (the unary plus). Dates are digits, so no collation is lost.
QString columnaComparada(const Campo& c, const QString& op)
{
    if (c.clase == Clase::Fecha && op != QLatin1String("=") && op != QLatin1String("<>"))
        return QLatin1Char('+') + c.sql();
    return c.comparado();
}

// The condition as a tree, written out once the whole text has been read.
struct Nodo {
    enum class K { Termino, No, Y, O };
    K k = K::Termino;
    int pos = 0;              // where it starts in the text (its outer typed parenthesis)
    int parentesis = 0;       // typed around it
    int sinEscribir = 0;      // of those, left out of the engine's text: the meaning does not need them
    bool agrupado = false;    // a part of a long chain, in parentheses of our own
    QString sql;              // a term
    db::Params valores;       // its values
    QString lista;            // a term "x = ?" or "x <> ?" that an IN list can take: x
    QString op;
    std::vector<Nodo> hijos;
};

Nodo termino(QString sql, int pos)
{
    Nodo n;
    n.sql = std::move(sql);
    n.pos = pos;
    return n;
}

Nodo terminoLike(const Campo& campo, const QString& patron, bool no, int pos, int posPatron)
{
    if (campo.clase != Clase::Texto)
        throw Rechazo{QStringLiteral("«Like» se usa sólo con campos de texto"), pos};
    if (patron.contains(QLatin1Char('[')))
        throw Rechazo{QStringLiteral("no se permiten corchetes en el patrón de «Like»"), posPatron};
    const QString p = patronLike(campo.plegado ? db::pliega(patron) : patron);
    if (p.toUtf8().size() > kMaxPatron)
        throw Rechazo{QStringLiteral("el patrón de «Like» es demasiado largo"), posPatron};
    Nodo n = termino(QStringLiteral("%1 %2LIKE ? ESCAPE '\\'").arg(campo.comparado(), no ? QStringLiteral("NOT ") : QString()),
                     pos);
    n.valores << (p.isNull() ? QStringLiteral("") : p);
    return n;
}

// A field against one value.
Nodo terminoValor(const Campo& campo, const QString& op, const Operando& v, int pos)
{
    const QString columna = columnaComparada(campo, op);
    Nodo n = termino(QStringLiteral("%1 %2 ?").arg(columna, op), pos);
    n.valores << valorPara(campo, v);
    if (op == QLatin1String("=") || op == QLatin1String("<>")) {
        n.lista = columna;
        n.op = op;
    }
    return n;
}

// Writes the tree for the engine: a chain of one connective flat, so that
// n terms cost the parser nothing and the tree n levels; equalities of one
// field in an Or chain as one IN list (and <> in an And chain as NOT IN);
// chains longer than kCadena in balanced parts of their own parentheses,
// which keeps the meaning (And and Or are associative and commutative).
class Emisor {
public:
    explicit Emisor(Condicion& c) : c_(c) {}

    void emite(Nodo& raiz)
    {
        prepara(raiz);
        if (necesidad(raiz) > kPilaMax)
            aligera(raiz, nullptr);
        c_.sql = texto(raiz, 0, 0, -1);
    }

private:
    void prepara(Nodo& n)
    {
        for (Nodo& h : n.hijos)
            prepara(h);
        if (n.k == Nodo::K::Y || n.k == Nodo::K::O) {
            juntaListas(n);
            parte(n);
        }
    }

    void juntaListas(Nodo& cadena)
    {
        const QLatin1String op(cadena.k == Nodo::K::O ? "=" : "<>");
        std::vector<Nodo> r;
        QHash<QString, size_t> donde;
        for (Nodo& h : cadena.hijos) {
            if (h.k == Nodo::K::Termino && h.parentesis == 0 && !h.lista.isEmpty() && h.op == op) {
                const auto it = donde.constFind(h.lista);
                if (it != donde.cend()) {
                    r[*it].valores += h.valores;
                    continue;
                }
                donde.insert(h.lista, r.size());
            }
            r.push_back(std::move(h));
        }
        for (Nodo& h : r) {
            if (h.lista.isEmpty() || h.valores.size() < 2)
                continue;
            h.sql = QStringLiteral("%1 %2IN (%3)")
                        .arg(h.lista, cadena.k == Nodo::K::O ? QString() : QStringLiteral("NOT "),
                             db::placeholders(int(h.valores.size())));
            h.lista.clear();
        }
        cadena.hijos = std::move(r);
    }

    static int escritos(const Nodo& n) { return n.parentesis - n.sinEscribir + (n.agrupado ? 1 : 0); }

    // Parentheses the meaning needs around n under padre: Not binds before
    // And, and And before Or; a chain inside one of its own kind needs none.
    static int precisos(const Nodo& n, const Nodo* padre)
    {
        if (!padre || n.k == Nodo::K::Termino || n.k == Nodo::K::No || n.k == padre->k)
            return 0;
        return padre->k == Nodo::K::No || (padre->k == Nodo::K::Y && n.k == Nodo::K::O) ? 1 : 0;
    }

    // A criteria too deep for the parser as typed is written with only the
    // parentheses its meaning needs, and every chain as its deepest operand
    // first, then the rest in a part of its own: the deep path then holds
    // two symbols a level (a Not and its parenthesis) instead of six, and
    // its tree grows one level a chain.
    static void aligera(Nodo& n, const Nodo* padre)
    {
        for (Nodo& h : n.hijos)
            aligera(h, &n);
        n.sinEscribir = std::max(0, n.parentesis - precisos(n, padre));
        if ((n.k != Nodo::K::Y && n.k != Nodo::K::O) || n.hijos.size() < 2)
            return;
        size_t hondo = 0;
        int mas = -1;
        for (size_t i = 0; i < n.hijos.size(); ++i) {
            const int x = necesidad(n.hijos[i]);
            if (x > mas) {
                mas = x;
                hondo = i;
            }
        }
        Nodo primero = std::move(n.hijos[hondo]);
        if (primero.k == n.k)
            primero.agrupado = false;   // flat at the head of its own kind's chain
        std::vector<Nodo> resto;
        resto.reserve(n.hijos.size() - 1);
        for (size_t i = 0; i < n.hijos.size(); ++i)
            if (i != hondo)
                resto.push_back(std::move(n.hijos[i]));
        n.hijos.clear();
        n.hijos.push_back(std::move(primero));
        if (resto.size() == 1) {
            n.hijos.push_back(std::move(resto.front()));
        } else {
            Nodo g;
            g.k = n.k;
            g.agrupado = true;
            g.pos = resto.front().pos;
            g.hijos = std::move(resto);
            n.hijos.push_back(std::move(g));
        }
    }

    // Symbols the parser holds at the deepest point inside a node.
    static int necesidad(const Nodo& n)
    {
        int r = 0;
        if (n.k == Nodo::K::No) {
            r = 1 + necesidad(n.hijos.front());
        } else if (n.k != Nodo::K::Termino) {
            for (size_t i = 0; i < n.hijos.size(); ++i)
                r = std::max(r, (i ? 2 : 0) + necesidad(n.hijos[i]));
        }
        return r + escritos(n);
    }

    static void parte(Nodo& cadena)
    {
        const size_t n = cadena.hijos.size();
        if (n <= size_t(kCadena))
            return;
        // The most nested terms go first: the first of the first part has
        // nothing pending before it, so cutting costs their path one symbol
        // a level instead of three.
        std::vector<std::pair<int, size_t>> orden;
        orden.reserve(n);
        for (size_t i = 0; i < n; ++i)
            orden.emplace_back(-necesidad(cadena.hijos[i]), i);
        std::stable_sort(orden.begin(), orden.end());
        std::vector<Nodo> ordenados;
        ordenados.reserve(n);
        for (const auto& o : orden)
            ordenados.push_back(std::move(cadena.hijos[o.second]));
        cadena.hijos = std::move(ordenados);
        const size_t partes = std::min<size_t>(kCadena, (n + kCadena - 1) / kCadena);
        std::vector<Nodo> grupos;
        grupos.reserve(partes);
        size_t desde = 0;
        for (size_t i = 0; i < partes; ++i) {
            const size_t hasta = n * (i + 1) / partes;
            Nodo g;
            g.k = cadena.k;
            g.agrupado = true;
            g.pos = cadena.hijos[desde].pos;
            g.hijos.assign(std::make_move_iterator(cadena.hijos.begin() + qsizetype(desde)),
                           std::make_move_iterator(cadena.hijos.begin() + qsizetype(hasta)));
            parte(g);
            grupos.push_back(std::move(g));
            desde = hasta;
        }
        cadena.hijos = std::move(grupos);
    }

    // pila: symbols the parser holds beneath the node; altura: the node's
    // depth in the engine's tree; marca: the innermost typed parenthesis
    // around it, where a refusal points.
    QString texto(const Nodo& n, int pila, int altura, int marca)
    {
        if (n.parentesis > 0)
            marca = n.pos;
        pila += escritos(n);
        QString s;
        switch (n.k) {
        case Nodo::K::Termino:
            if (pila > kPilaMax || altura + kAlturaTermino > kAlturaMax)
                throw Rechazo{QStringLiteral("el criterio es demasiado complejo dentro de este paréntesis; "
                                             "quite paréntesis o divídalo en dos consultas"),
                              marca >= 0 ? marca : n.pos};
            if (c_.valores.size() + n.valores.size() > kMaxValores)
                throw Rechazo{QStringLiteral("el criterio pasa de %1 valores").arg(kMaxValores), n.pos};
            c_.valores += n.valores;
            s = n.sql;
            break;
        case Nodo::K::No:
            s = QStringLiteral("NOT ") + texto(n.hijos.front(), pila + 1, altura + 1, marca);
            break;
        case Nodo::K::Y:
        case Nodo::K::O: {
            const int m = int(n.hijos.size());
            QStringList partes;
            partes.reserve(m);
            // Written flat, the engine nests the chain to the left:
            // ((a OR b) OR c) puts a and b two levels down, c one.
            for (int i = 0; i < m; ++i)
                partes << texto(n.hijos[size_t(i)], pila + (i ? 2 : 0), altura + (i ? m - i : m - 1), marca);
            s = partes.join(n.k == Nodo::K::Y ? QLatin1String(" AND ") : QLatin1String(" OR "));
            break;
        }
        }
        const int envolturas = escritos(n);
        if (envolturas > 0)
            s = QString(envolturas, QLatin1Char('(')) + s + QString(envolturas, QLatin1Char(')'));
        return s;
    }

    Condicion& c_;
};

class Analizador {
public:
    Analizador(const QString& texto, Modo modo) : lex_(texto), modo_(modo) {}

    Condicion compila()
    {
        if (ver(0).tipo == T::Fin)
            return c_;
        Nodo raiz = expresion();
        const Token& t = actual();
        if (t.tipo == T::ParC)
            throw Rechazo{QStringLiteral("paréntesis de cierre sin abrir"), t.pos};
        if (t.tipo != T::Fin)
            inesperado(t, QStringLiteral("se esperaba And u Or antes de «%1»").arg(t.texto));
        Emisor(c_).emite(raiz);
        return c_;
    }

private:
    // The token n places ahead, read when first asked for; nothing is read
    // past the end or past a token that cannot be read.
    const Token& ver(int n)
    {
        while (int(t_.size()) <= i_ + n) {
            if (!t_.empty() && (t_.back().tipo == T::Fin || t_.back().tipo == T::Malo))
                return t_.back();
            t_.push_back(lex_.siguiente(t_.empty() ? nullptr : &t_.back()));
        }
        return t_[size_t(i_ + n)];
    }
    // The token the parser stands on; one that cannot be read is refused here.
    const Token& actual()
    {
        const Token& t = ver(0);
        if (t.tipo == T::Malo)
            throw Rechazo{t.texto, t.pos};
        return t;
    }
    bool es(const char* palabra)
    {
        const Token& t = actual();
        return t.tipo == T::Ident && t.texto.compare(QLatin1String(palabra), Qt::CaseInsensitive) == 0;
    }

    // Refuses a token that cannot stand where it stands, naming the words of
    // the engine's language that a criteria never uses.
    [[noreturn]] static void inesperado(const Token& t, const QString& siNo)
    {
        if (t.tipo == T::Ident) {
            const QString p = t.texto.toUpper();
            if (p == QLatin1String("IN") || p == QLatin1String("BETWEEN"))
                throw Rechazo{QStringLiteral("«%1» no está permitido; una los términos con And u Or").arg(t.texto), t.pos};
            if (esReservada(p))
                throw Rechazo{QStringLiteral("«%1» no está permitido en un criterio").arg(t.texto), t.pos};
        }
        throw Rechazo{siNo, t.pos};
    }

    Nodo cadena(Nodo primero, Nodo::K k, const char* conector)
    {
        if (!es(conector))
            return primero;
        Nodo c;
        c.k = k;
        c.pos = primero.pos;
        c.hijos.push_back(std::move(primero));
        while (es(conector)) {
            conector_ = actual();
            ++i_;
            c.hijos.push_back(k == Nodo::K::O ? conjuncion() : negacion());
        }
        return c;
    }

    Nodo expresion() { return cadena(conjuncion(), Nodo::K::O, "OR"); }
    Nodo conjuncion() { return cadena(negacion(), Nodo::K::Y, "AND"); }

    Nodo negacion()
    {
        // Not Not x is x: a run of Not is read in a loop and kept by parity.
        int nots = 0;
        int pos = 0;
        while (es("NOT")) {
            if (nots++ == 0)
                pos = actual().pos;
            conector_ = actual();
            ++i_;
        }
        Nodo n;
        if (actual().tipo == T::ParA) {
            const int abre = actual().pos;
            if (profundidad_ == kMaxParentesis)
                throw Rechazo{QStringLiteral("demasiados paréntesis anidados: se admiten %1 niveles").arg(kMaxParentesis),
                              abre};
            ++profundidad_;
            ++i_;
            n = expresion();
            const Token& t = actual();
            if (t.tipo == T::Fin)
                throw Rechazo{QStringLiteral("falta el paréntesis de cierre del que abre aquí"), abre};
            if (t.tipo != T::ParC)
                inesperado(t, QStringLiteral("se esperaba And, Or o «)» antes de «%1»").arg(t.texto));
            ++i_;
            --profundidad_;
            ++n.parentesis;
            n.pos = abre;
        } else {
            n = comparacion();
        }
        if (nots % 2 == 0)
            return n;
        Nodo no;
        no.k = Nodo::K::No;
        no.pos = pos;
        no.hijos.push_back(std::move(n));
        return no;
    }

    Nodo comparacion()
    {
        const Operando izq = operando();
        const Token& t = actual();
        if (es("IS")) {
            ++i_;
            bool no = false;
            if (es("NOT")) {
                no = true;
                ++i_;
            }
            if (!es("NULL"))
                throw Rechazo{QStringLiteral("se esperaba «Null» después de «Is»"), actual().pos};
            ++i_;
            if (izq.k != Operando::K::Campo)
                throw Rechazo{QStringLiteral("«Is Null» se aplica a un campo"), izq.pos};
            return termino(QStringLiteral("%1 IS %2NULL").arg(izq.campo->sql(), no ? QStringLiteral("NOT ") : QString()),
                           izq.pos);
        }
        bool noLike = false;
        if (es("NOT") && ver(1).tipo == T::Ident && ver(1).texto.compare(QLatin1String("LIKE"), Qt::CaseInsensitive) == 0) {
            noLike = true;
            ++i_;
        }
        if (es("LIKE")) {
            ++i_;
            const Operando der = operando();
            if (izq.k != Operando::K::Campo)
                throw Rechazo{QStringLiteral("«Like» se aplica a un campo"), izq.pos};
            if (izq.campo->clase != Clase::Texto)
                throw Rechazo{QStringLiteral("«Like» se usa sólo con campos de texto"), izq.pos};
            if (der.k != Operando::K::Texto && der.k != Operando::K::Numero)
                throw Rechazo{QStringLiteral("«Like» espera un patrón entre comillas"), der.pos};
            return terminoLike(*izq.campo, der.texto, noLike, izq.pos, der.pos);
        }
        if (t.tipo != T::Op)
            inesperado(t, QStringLiteral("se esperaba un operador de comparación (=, <>, >, >=, <, <=, Like, Is Null)"));
        const QString op = t.texto;
        ++i_;
        const Operando der = operando();
        if (izq.k == Operando::K::Campo && der.k == Operando::K::Campo) {
            if (izq.campo->clase != der.campo->clase)
                throw Rechazo{QStringLiteral("no se pueden comparar %1 y %2").arg(izq.campo->nombre, der.campo->nombre), der.pos};
            // A name against a code compares folded on both sides.
            const bool plegado = izq.campo->plegado || der.campo->plegado;
            const auto lado = [plegado](const Campo* c) {
                return plegado && !c->plegado ? QStringLiteral("%1(%2)").arg(QLatin1String(db::kFuncionPliega), c->sql())
                                              : c->comparado();
            };
            return termino(QStringLiteral("%1 %2 %3").arg(lado(izq.campo), op, lado(der.campo)), izq.pos);
        }
        if (izq.k == Operando::K::Campo)
            return terminoValor(*izq.campo, op, der, izq.pos);
        if (der.k == Operando::K::Campo)
            return terminoValor(*der.campo, espejo(op), izq, izq.pos);
        throw Rechazo{QStringLiteral("la comparación debe nombrar un campo"), izq.pos};
    }

    Operando operando()
    {
        const Token t = actual();
        Operando o;
        o.pos = t.pos;
        switch (t.tipo) {
        case T::Fin:
            if (conector_.tipo == T::Ident)
                throw Rechazo{QStringLiteral("falta una condición después de «%1»").arg(conector_.texto), conector_.pos};
            throw Rechazo{QStringLiteral("el criterio está incompleto"), t.pos};
        case T::Cadena:
            ++i_;
            o.k = Operando::K::Texto;
            o.texto = t.texto;
            return o;
        case T::Numero:
            ++i_;
            o.k = Operando::K::Numero;
            o.texto = t.texto;
            return o;
        case T::FechaHash:
            ++i_;
            o.k = Operando::K::Fecha;
            o.fecha = t.fecha;
            o.texto = t.texto;
            return o;
        case T::Ident:
            break;
        default:
            throw Rechazo{QStringLiteral("se esperaba un campo o un valor antes de «%1»").arg(t.texto), t.pos};
        }
        const QString palabra = t.texto.toUpper();
        if (palabra == QLatin1String("CDATE") && ver(1).tipo == T::ParA) {
            i_ += 2;
            const Token d = actual();
            if (d.tipo == T::Cadena) {
                const auto f = db::leeFecha(d.texto.trimmed());
                if (!f)
                    throw Rechazo{QStringLiteral("«%1» no es una fecha (dd/mm/aaaa)").arg(d.texto), d.pos};
                o.k = Operando::K::Fecha;
                o.fecha = *f;
                o.texto = d.texto;
            } else if (d.tipo == T::Ident && buscaCampo(modo_, d.texto)
                       && buscaCampo(modo_, d.texto)->clase == Clase::Fecha) {
                o.k = Operando::K::Campo;
                o.campo = buscaCampo(modo_, d.texto);
                c_.alias.insert(o.campo->alias);
            } else {
                throw Rechazo{QStringLiteral("CDATE espera una fecha entre comillas o un campo de fecha"), d.pos};
            }
            ++i_;
            if (actual().tipo != T::ParC)
                throw Rechazo{QStringLiteral("falta el paréntesis de cierre de CDATE"), actual().pos};
            ++i_;
            return o;
        }
        if (ver(1).tipo == T::ParA && !esReservada(palabra))
            throw Rechazo{QStringLiteral("no se permiten funciones («%1»)").arg(t.texto), t.pos};
        if (palabra == QLatin1String("NULL"))
            throw Rechazo{QStringLiteral("para comparar con Null use «Is Null» o «Is Not Null»"), t.pos};
        if (esPalabraClave(palabra))
            throw Rechazo{QStringLiteral("se esperaba un campo o un valor antes de «%1»").arg(t.texto), t.pos};
        if (const Campo* c = buscaCampo(modo_, t.texto)) {
            ++i_;
            o.k = Operando::K::Campo;
            o.campo = c;
            if (!c->alias.isNull())
                c_.alias.insert(c->alias);
            return o;
        }
        const Modo otro = modo_ == Modo::Hojas ? Modo::Cie10 : Modo::Hojas;
        if (buscaCampo(otro, t.texto))
            throw Rechazo{QStringLiteral("el campo «%1» no pertenece a esta consulta (%2)").arg(t.texto, nombreModo(modo_)), t.pos};
        inesperado(t, QStringLiteral("campo desconocido «%1»").arg(t.texto));
    }

    Lexico lex_;
    std::deque<Token> t_;
    Modo modo_;
    int i_ = 0;
    int profundidad_ = 0;
    Token conector_;
    Condicion c_;
};

ErrorCriterio ubica(const QString& texto, const Rechazo& r)
{
    ErrorCriterio e;
    e.mensaje = r.mensaje;
    e.posicion = std::clamp<int>(r.posicion, 0, int(texto.size()));
    int linea = 1, inicio = 0;
    for (int i = 0; i < e.posicion; ++i)
        if (texto[i] == QLatin1Char('\n')) {
            ++linea;
            inicio = i + 1;
        }
    e.linea = linea;
    e.columna = e.posicion - inicio + 1;
    return e;
}

} // namespace

ResultadoCriterio compilaCriterio(const QString& texto, Modo modo)
{
    ResultadoCriterio r;
    try {
        Analizador a(texto, modo);
        r.condicion = a.compila();
    } catch (const Rechazo& e) {
        r.error = ubica(texto, e);
    }
    return r;
}

ResultadoCriterio compilaTermino(Modo modo, const QString& campo, const QString& operador, const QString& valor)
{
    ResultadoCriterio r;
    const Campo* c = buscaCampo(modo, campo);
    if (!c) {
        r.error.mensaje = QStringLiteral("campo desconocido «%1»").arg(campo.trimmed());
        return r;
    }
    const QString op = operador.trimmed();
    if (!operadores().contains(op, Qt::CaseInsensitive)) {
        r.error.mensaje = QStringLiteral("operador desconocido «%1»").arg(op);
        return r;
    }
    Condicion cond;
    if (!c->alias.isNull())
        cond.alias.insert(c->alias);
    try {
        Nodo n;
        if (op.compare(QLatin1String("Like"), Qt::CaseInsensitive) == 0) {
            n = terminoLike(*c, valor, false, 0, 0);
        } else {
            Operando v;
            v.texto = valor;
            bool esNum = false;
            numeroDe(valor, &esNum);
            v.k = (c->clase == Clase::Numero && esNum) ? Operando::K::Numero : Operando::K::Texto;
            n = terminoValor(*c, op, v, 0);
        }
        Emisor(cond).emite(n);
    } catch (const Rechazo& e) {
        r.error.mensaje = e.mensaje;
        return r;
    }
    r.condicion = cond;
    return r;
}

QString agregaTermino(const QString& criterio, Modo modo, const QString& campo, const QString& operador,
                      const QString& valor, Conector conector)
{
    if (campo.isEmpty())
        return criterio;
    const Campo* c = buscaCampo(modo, campo);
    QString r;
    if (!criterio.isEmpty()) {
        // Only blanks are trimmed; line breaks typed by hand stay.
        int a = 0, b = int(criterio.size());
        while (a < b && criterio[a] == QLatin1Char(' '))
            ++a;
        while (b > a && criterio[b - 1] == QLatin1Char(' '))
            --b;
        // A text of blanks alone would leave a connective with nothing before it.
        if (b > a)
            r = criterio.mid(a, b - a) + QLatin1Char('\n')
                + (conector == Conector::And ? QStringLiteral("And ") : QStringLiteral(" Or "));
    }
    QString citado = valor;
    citado.replace(QLatin1Char('\''), QLatin1String("''"));
    citado = QLatin1Char('\'') + citado + QLatin1Char('\'');
    bool esNum = false;
    numeroDe(valor, &esNum);
    if (c && c->clase == Clase::Fecha)
        r += QStringLiteral("CDATE(%1) %2 CDATE(%3)").arg(campo, operador, citado);
    else if (c && c->clase == Clase::Numero && esNum)
        r += QStringLiteral("%1 %2 %3").arg(campo, operador, valor.trimmed());
    else
        r += QStringLiteral("%1 %2 %3").arg(campo, operador, citado);
    return r;
}

QString desdeHojas(const Condicion& c)
{
    QString s = QStringLiteral("VELMORIAS AS U");
    for (const char a : {'A', 'P', 'I', 'M'}) {
        if (!c.alias.contains(QLatin1Char(a)))
            continue;
        s += QStringLiteral(" LEFT JOIN %1 AS %2 ON %2.NOVEK = U.NOVEK AND %2.FOLIO = U.FOLIO AND %2.FECHAALTA = U.FECHAALTA")
                 .arg(tablaDeAlias(QLatin1Char(a)), QString(QLatin1Char(a)));
    }
    return s;
}

QString dondeCondicion(const Condicion& c)
{
    return c.vacia() ? QString() : QStringLiteral(" WHERE ") + c.sql;
}

} // namespace vel::queries
