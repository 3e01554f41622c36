#include "queries/criterio.h"

#include "db/fechas.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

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

enum class T { Fin, Ident, Cadena, Numero, FechaHash, Op, ParA, ParC };

struct Token {
    T tipo = T::Fin;
    QString texto;   // identifier or operator as written; a string's value; a number as typed
    QDate fecha;     // of a #yyyy/mm/dd# literal
    int pos = 0;
};

bool esInicioNombre(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool esNombre(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

class Lexico {
public:
    explicit Lexico(const QString& s) : s_(s) {}

    QVector<Token> tokens()
    {
        QVector<Token> v;
        for (;;) {
            Token t = siguiente(v.isEmpty() ? nullptr : &v.last());
            v.push_back(t);
            if (t.tipo == T::Fin)
                return v;
        }
    }

private:
    QChar at(int i) const { return i < s_.size() ? s_[i] : QChar(); }

    Token siguiente(const Token* previo)
    {
        while (i_ < s_.size() && (s_[i_].isSpace()))
            ++i_;
        Token t;
        t.pos = i_;
        if (i_ >= s_.size())
            return t;
        const QChar c = s_[i_];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString valor;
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

public:
    static bool esPalabraClave(const QString& s)
    {
        static const QStringList k = {QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"),
                                      QStringLiteral("LIKE"), QStringLiteral("IS")};
        return k.contains(s.toUpper());
    }

private:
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
    case Clase::Texto:
        if (v.k == Operando::K::Fecha)
            return db::aIso(v.fecha);
        return v.texto; // a number keeps its text as typed (leading zeros)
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
    return c.sql();
}

class Analizador {
public:
    Analizador(QVector<Token> t, Modo modo) : t_(std::move(t)), modo_(modo) {}

    Condicion compila()
    {
        if (t_.front().tipo == T::Fin)
            return c_;
        c_.sql = expresion();
        const Token& t = actual();
        if (t.tipo == T::ParC)
            throw Rechazo{QStringLiteral("paréntesis de cierre sin abrir"), t.pos};
        if (t.tipo != T::Fin)
            throw Rechazo{QStringLiteral("se esperaba And u Or antes de «%1»").arg(t.texto), t.pos};
        return c_;
    }

private:
    const Token& actual() const { return t_[i_]; }
    const Token& ver(int n) const { return t_[std::min<int>(i_ + n, int(t_.size()) - 1)]; }
    bool es(const char* palabra) const
    {
        return actual().tipo == T::Ident && actual().texto.compare(QLatin1String(palabra), Qt::CaseInsensitive) == 0;
    }

    QString expresion()
    {
        QString a = conjuncion();
        while (es("OR")) {
            conector_ = actual();
            ++i_;
            a = QStringLiteral("(%1 OR %2)").arg(a, conjuncion());
        }
        return a;
    }

    QString conjuncion()
    {
        QString a = negacion();
        while (es("AND")) {
            conector_ = actual();
            ++i_;
            a = QStringLiteral("(%1 AND %2)").arg(a, negacion());
        }
        return a;
    }

    QString negacion()
    {
        if (es("NOT")) {
            conector_ = actual();
            ++i_;
            return QStringLiteral("(NOT %1)").arg(negacion());
        }
        if (actual().tipo == T::ParA) {
            const int abre = actual().pos;
            ++i_;
            const QString e = expresion();
            if (actual().tipo != T::ParC)
                throw Rechazo{QStringLiteral("falta el paréntesis de cierre del que abre aquí"), abre};
            ++i_;
            return QStringLiteral("(%1)").arg(e);
        }
        return comparacion();
    }

    QString comparacion()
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
            return QStringLiteral("%1 IS %2NULL").arg(izq.campo->sql(), no ? QStringLiteral("NOT ") : QString());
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
            if (der.texto.contains(QLatin1Char('[')))
                throw Rechazo{QStringLiteral("no se permiten corchetes en el patrón de «Like»"), der.pos};
            c_.valores << patronLike(der.texto);
            return QStringLiteral("%1 %2LIKE ? ESCAPE '\\'").arg(izq.campo->sql(), noLike ? QStringLiteral("NOT ") : QString());
        }
        if (t.tipo == T::Ident) {
            const QString p = t.texto.toUpper();
            if (p == QLatin1String("IN") || p == QLatin1String("BETWEEN"))
                throw Rechazo{QStringLiteral("«%1» no está permitido; una los términos con And u Or").arg(t.texto), t.pos};
        }
        if (t.tipo != T::Op)
            throw Rechazo{QStringLiteral("se esperaba un operador de comparación (=, <>, >, >=, <, <=, Like, Is Null)"), t.pos};
        const QString op = t.texto;
        ++i_;
        const Operando der = operando();
        if (izq.k == Operando::K::Campo && der.k == Operando::K::Campo) {
            if (izq.campo->clase != der.campo->clase)
                throw Rechazo{QStringLiteral("no se pueden comparar %1 y %2").arg(izq.campo->nombre, der.campo->nombre), der.pos};
            return QStringLiteral("%1 %2 %3").arg(izq.campo->sql(), op, der.campo->sql());
        }
        if (izq.k == Operando::K::Campo) {
            c_.valores << valorPara(*izq.campo, der);
            return QStringLiteral("%1 %2 ?").arg(columnaComparada(*izq.campo, op), op);
        }
        if (der.k == Operando::K::Campo) {
            c_.valores << valorPara(*der.campo, izq);
            return QStringLiteral("%1 %2 ?").arg(columnaComparada(*der.campo, op), espejo(op));
        }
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
        if (ver(1).tipo == T::ParA)
            throw Rechazo{QStringLiteral("no se permiten funciones («%1»)").arg(t.texto), t.pos};
        if (palabra == QLatin1String("NULL"))
            throw Rechazo{QStringLiteral("para comparar con Null use «Is Null» o «Is Not Null»"), t.pos};
        if (Lexico::esPalabraClave(palabra))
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
        static const QStringList reservadas = {
            QStringLiteral("SELECT"), QStringLiteral("FROM"), QStringLiteral("WHERE"), QStringLiteral("DROP"),
            QStringLiteral("DELETE"), QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("UNION"),
            QStringLiteral("EXISTS"), QStringLiteral("IN"), QStringLiteral("BETWEEN"), QStringLiteral("CREATE"),
            QStringLiteral("ATTACH"), QStringLiteral("PRAGMA"), QStringLiteral("TRUE"), QStringLiteral("FALSE")};
        if (reservadas.contains(palabra))
            throw Rechazo{QStringLiteral("«%1» no está permitido en un criterio").arg(t.texto), t.pos};
        throw Rechazo{QStringLiteral("campo desconocido «%1»").arg(t.texto), t.pos};
    }

    QVector<Token> t_;
    Modo modo_;
    int i_ = 0;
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
        Lexico lex(texto);
        Analizador a(lex.tokens(), modo);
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
        if (op.compare(QLatin1String("Like"), Qt::CaseInsensitive) == 0) {
            if (c->clase != Clase::Texto)
                throw Rechazo{QStringLiteral("«Like» se usa sólo con campos de texto"), 0};
            if (valor.contains(QLatin1Char('[')))
                throw Rechazo{QStringLiteral("no se permiten corchetes en el patrón de «Like»"), 0};
            cond.sql = QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(c->sql());
            cond.valores << patronLike(valor);
        } else {
            Operando v;
            v.texto = valor;
            bool esNum = false;
            numeroDe(valor, &esNum);
            v.k = (c->clase == Clase::Numero && esNum) ? Operando::K::Numero : Operando::K::Texto;
            cond.valores << valorPara(*c, v);
            cond.sql = QStringLiteral("%1 %2 ?").arg(columnaComparada(*c, op), op);
        }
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
