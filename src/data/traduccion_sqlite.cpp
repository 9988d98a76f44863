#include "data/traduccion_sqlite.h"

#include "platform/error_ejecucion.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

#include <optional>
#include <vector>

namespace {

// Procedures of the suite's database that the embedded database models as a view
// with an INSTEAD OF INSERT trigger: the call's parameters, in order, become the
// view's columns (the names of the parameters without "@").
struct ProcedimientoEmulado {
    QString nombre;
    QStringList columnas;
};

const std::vector<ProcedimientoEmulado>& procedimientos()
{
    static const std::vector<ProcedimientoEmulado> lista = {
        {QStringLiteral("sp_grabarCotizacion"),
         {QStringLiteral("Fecha"), QStringLiteral("Moneda2"), QStringLiteral("Moneda3"), QStringLiteral("Moneda4"),
          QStringLiteral("Moneda5")}},
    };
    return lista;
}

// SQL Server's getDate(): local time with milliseconds.
const QString Ahora = QStringLiteral("strftime('%Y-%m-%d %H:%M:%f','now','localtime')");

// Hecho: an already translated piece (a folded comparison operand).
enum class Tipo { Espacio, Palabra, Literal, Citado, Comentario, Simbolo, Hecho };

struct Token {
    Tipo tipo;
    QString texto;
};

bool esCaracterPalabra(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$'; }

// A statement that the translation cannot read is refused: translated, it could
// mean something else than what was written.
[[noreturn]] void rechazar(const QString& motivo, qsizetype posicion)
{
    throw ErrorEjecucion(
        err::ErrorProveedor,
        QStringLiteral("No se puede leer la sentencia para la base embebida: %1 (desde el carácter %2).")
            .arg(motivo)
            .arg(posicion + 1),
        QStringLiteral("Traduccion SQLite"));
}

// Reads up to the closing character; a doubled closing character is part of the text.
qsizetype finCitado(const QString& s, qsizetype i, QChar cierre)
{
    for (qsizetype j = i + 1; j < s.size(); ++j) {
        if (s[j] == cierre) {
            if (j + 1 < s.size() && s[j + 1] == cierre) {
                ++j;
                continue;
            }
            return j + 1;
        }
    }
    rechazar(cierre == u'\'' ? QStringLiteral("un texto entre comillas sin cerrar")
                             : QStringLiteral("un nombre entre %1 sin cerrar")
                                   .arg(cierre == u']' ? QStringLiteral("corchetes") : QStringLiteral("comillas")),
             i);
}

constexpr size_t ProfundidadMaxima = 1000;

std::vector<Token> tokenizar(const QString& s)
{
    std::vector<Token> tokens;
    std::vector<qsizetype> abiertos;  // where each "(" not yet closed stands
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        qsizetype fin = i + 1;
        Tipo tipo = Tipo::Simbolo;
        if (c.isSpace()) {
            while (fin < s.size() && s[fin].isSpace()) { ++fin; }
            tipo = Tipo::Espacio;
        } else if (c == u'\'') {
            fin = finCitado(s, i, u'\'');
            tipo = Tipo::Literal;
        } else if ((c == u'N' || c == u'n') && i + 1 < s.size() && s[i + 1] == u'\'') {
            // N'...': SQL Server's Unicode literal; every SQLite text is Unicode,
            // and SQLite knows no prefix, so the literal goes without it.
            fin = finCitado(s, i + 1, u'\'');
            tokens.push_back({Tipo::Literal, s.mid(i + 1, fin - i - 1)});
            i = fin;
            continue;
        } else if (c == u'"' || c == u'[') {
            fin = finCitado(s, i, c == u'"' ? u'"' : u']');
            tipo = Tipo::Citado;
        } else if (c == u'-' && i + 1 < s.size() && s[i + 1] == u'-') {
            while (fin < s.size() && s[fin] != u'\n' && s[fin] != u'\r') { ++fin; }
            tipo = Tipo::Comentario;
        } else if (c == u'/' && i + 1 < s.size() && s[i + 1] == u'*') {
            const qsizetype cierre = s.indexOf(QStringLiteral("*/"), i + 2);
            if (cierre < 0) { rechazar(QStringLiteral("un comentario sin cerrar"), i); }
            fin = cierre + 2;
            tipo = Tipo::Comentario;
        } else if (esCaracterPalabra(c)) {
            while (fin < s.size() && esCaracterPalabra(s[fin])) { ++fin; }
            tipo = Tipo::Palabra;
        } else if (c == u'(') {
            // SQLite's own limit of an expression's depth; deeper would also take
            // the translation of nested CONVERTs too deep into the stack.
            if (abiertos.size() == ProfundidadMaxima) {
                rechazar(QStringLiteral("más de %1 paréntesis anidados").arg(ProfundidadMaxima), i);
            }
            abiertos.push_back(i);
        } else if (c == u')') {
            if (abiertos.empty()) { rechazar(QStringLiteral("un paréntesis que cierra sin haber abierto"), i); }
            abiertos.pop_back();
        }
        tokens.push_back({tipo, s.mid(i, fin - i)});
        i = fin;
    }
    if (!abiertos.empty()) { rechazar(QStringLiteral("un paréntesis sin cerrar"), abiertos.back()); }
    return tokens;
}

bool esPalabra(const Token& t, QStringView palabra)
{
    return t.tipo == Tipo::Palabra && t.texto.compare(palabra, Qt::CaseInsensitive) == 0;
}

bool esSimbolo(const Token& t, QChar c) { return t.tipo == Tipo::Simbolo && t.texto == c; }

bool esSignificativo(const Token& t) { return t.tipo != Tipo::Espacio && t.tipo != Tipo::Comentario; }

bool esEntero(const Token& t)
{
    if (t.tipo != Tipo::Palabra || t.texto.isEmpty()) { return false; }
    for (const QChar c : t.texto) {
        if (!(c >= u'0' && c <= u'9')) { return false; }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Comparisons as the suite's SQL Server collation makes them: letter case ignored
// (SQLite's upper() and NOCASE fold ASCII only, so the Spanish letters are folded
// one by one) and, for "=" and "<>", trailing blanks ignored. In the conditions of
// a statement (WHERE, ON, HAVING), a comparison between a column and a text
// literal or another column compares the folded forms of both sides.

bool esUnaDe(const Token& t, std::initializer_list<const char16_t*> palabras)
{
    if (t.tipo != Tipo::Palabra) { return false; }
    for (const char16_t* p : palabras) {
        if (t.texto.compare(QStringView(p), Qt::CaseInsensitive) == 0) { return true; }
    }
    return false;
}

bool esClave(const Token& t)
{
    return esUnaDe(t, {u"and",  u"or",     u"not",  u"null",  u"is",    u"in",     u"like",    u"between", u"exists",
                       u"case", u"when",   u"then", u"else",  u"end",   u"escape", u"select",  u"from",    u"where",
                       u"on",   u"having", u"set",  u"order", u"group", u"by",     u"limit",   u"union",   u"values",
                       u"join", u"inner",  u"left", u"right", u"outer", u"as",     u"collate", u"true",    u"false"});
}

// A column name or one part of a qualified one.
bool esNombre(const Token& t)
{
    if (t.tipo == Tipo::Citado) { return true; }
    if (t.tipo != Tipo::Palabra || esClave(t)) { return false; }
    const QChar c = t.texto.front();
    return c.isLetter() || c == u'_';
}

struct Operando {
    size_t desde, hasta;  // tokens [desde, hasta)
    bool columna;
};

class Plegador {
public:
    explicit Plegador(const std::vector<Token>& t) : t_(t) {}

    std::vector<Token> plegar() const
    {
        struct Reemplazo {
            size_t desde, hasta;
            QString texto;
        };
        std::vector<Reemplazo> reemplazos;
        bool enCondicion = false;
        // Whether each open parenthesis was opened inside a condition: a subquery
        // ("IN (SELECT ... WHERE ...)") has its own clauses, and the condition
        // around it goes on after its ")".
        std::vector<bool> fuera;
        size_t libreDesde = 0;  // replacements never overlap
        for (size_t i = 0; i < t_.size(); ++i) {
            const Token& t = t_[i];
            if (esSimbolo(t, u'(')) { fuera.push_back(enCondicion); }
            if (esSimbolo(t, u')') && !fuera.empty()) {
                enCondicion = fuera.back();
                fuera.pop_back();
            }
            if (esUnaDe(t, {u"where", u"on", u"having"})) { enCondicion = true; }
            if (esUnaDe(t, {u"select", u"set", u"from", u"join", u"order", u"group", u"values", u"into", u"update",
                            u"insert", u"delete", u"limit", u"union"})) {
                enCondicion = false;
            }
            if (!enCondicion) { continue; }
            size_t finOperador = 0;
            bool recortar = true;
            if (esSimbolo(t, u'=') &&
                !(i > 0 && (esSimbolo(t_[i - 1], u'<') || esSimbolo(t_[i - 1], u'>') || esSimbolo(t_[i - 1], u'!') ||
                            esSimbolo(t_[i - 1], u'='))) &&
                !(i + 1 < t_.size() && esSimbolo(t_[i + 1], u'='))) {
                finOperador = i + 1;
            } else if ((esSimbolo(t, u'<') || esSimbolo(t, u'!')) && i + 1 < t_.size() &&
                       esSimbolo(t_[i + 1], t.texto == u'<' ? u'>' : u'=')) {
                finOperador = i + 2;
            } else if (esPalabra(t, u"like")) {
                finOperador = i + 1;
                recortar = false;
            }
            if (finOperador == 0) { continue; }
            const auto izquierdo = operandoAntes(i);
            const auto derecho = operandoDespues(finOperador);
            if (!izquierdo || !derecho || (!izquierdo->columna && !derecho->columna) || izquierdo->desde < libreDesde) {
                continue;
            }
            reemplazos.push_back({izquierdo->desde, izquierdo->hasta, plegarParaComparar(texto(*izquierdo), recortar)});
            reemplazos.push_back({derecho->desde, derecho->hasta, plegarParaComparar(texto(*derecho), recortar)});
            libreDesde = derecho->hasta;
            i = derecho->hasta - 1;
        }
        std::vector<Token> salida;
        size_t k = 0;
        for (const Reemplazo& r : reemplazos) {
            for (; k < r.desde; ++k) { salida.push_back(t_[k]); }
            salida.push_back({Tipo::Hecho, r.texto});
            k = r.hasta;
        }
        for (; k < t_.size(); ++k) { salida.push_back(t_[k]); }
        return salida;
    }

private:
    std::optional<size_t> anteriorSignificativo(size_t i) const
    {
        while (i > 0) {
            --i;
            if (esSignificativo(t_[i])) { return i; }
        }
        return std::nullopt;
    }

    std::optional<size_t> siguienteSignificativo(size_t i) const
    {
        for (; i < t_.size(); ++i) {
            if (esSignificativo(t_[i])) { return i; }
        }
        return std::nullopt;
    }

    // What may stand right before a left operand and right after a right one, so
    // that the operand is a whole side of the comparison, not part of an expression.
    bool abreOperando(std::optional<size_t> i) const
    {
        return !i || esSimbolo(t_[*i], u'(') || esSimbolo(t_[*i], u',') ||
               esUnaDe(t_[*i], {u"and", u"or", u"not", u"where", u"on", u"having", u"when"});
    }

    bool cierraOperando(std::optional<size_t> i) const
    {
        return !i || esSimbolo(t_[*i], u')') || esSimbolo(t_[*i], u',') || esSimbolo(t_[*i], u';') ||
               esUnaDe(t_[*i], {u"and", u"or", u"order", u"group", u"limit", u"then", u"escape", u"union", u"having",
                                u"where", u"join", u"inner", u"left", u"right", u"cross", u"full"});
    }

    std::optional<Operando> operandoAntes(size_t operador) const
    {
        const auto j = anteriorSignificativo(operador);
        if (!j) { return std::nullopt; }
        if (t_[*j].tipo == Tipo::Literal) {
            if (!abreOperando(anteriorSignificativo(*j))) { return std::nullopt; }
            return Operando{*j, *j + 1, false};
        }
        if (!esNombre(t_[*j])) { return std::nullopt; }
        size_t inicio = *j;
        for (;;) {
            const auto punto = anteriorSignificativo(inicio);
            if (!punto || !esSimbolo(t_[*punto], u'.')) { break; }
            const auto parte = anteriorSignificativo(*punto);
            if (!parte || !esNombre(t_[*parte])) { return std::nullopt; }
            inicio = *parte;
        }
        if (!abreOperando(anteriorSignificativo(inicio))) { return std::nullopt; }
        return Operando{inicio, *j + 1, true};
    }

    std::optional<Operando> operandoDespues(size_t desde) const
    {
        const auto j = siguienteSignificativo(desde);
        if (!j) { return std::nullopt; }
        if (t_[*j].tipo == Tipo::Literal) {
            if (!cierraOperando(siguienteSignificativo(*j + 1))) { return std::nullopt; }
            return Operando{*j, *j + 1, false};
        }
        if (!esNombre(t_[*j])) { return std::nullopt; }
        size_t fin = *j;
        for (;;) {
            const auto punto = siguienteSignificativo(fin + 1);
            if (!punto || !esSimbolo(t_[*punto], u'.')) { break; }
            const auto parte = siguienteSignificativo(*punto + 1);
            if (!parte || !esNombre(t_[*parte])) { return std::nullopt; }
            fin = *parte;
        }
        if (!cierraOperando(siguienteSignificativo(fin + 1))) { return std::nullopt; }
        return Operando{*j, fin + 1, true};
    }

    QString texto(const Operando& o) const
    {
        QString s;
        for (size_t k = o.desde; k < o.hasta; ++k) { s += t_[k].texto; }
        return s;
    }

    const std::vector<Token>& t_;
};

class Traductor {
public:
    // The tokens' parentheses are balanced (the reader refuses a statement whose are not).
    explicit Traductor(std::vector<Token> tokens) : t_(std::move(tokens)), pareja_(t_.size(), t_.size())
    {
        std::vector<size_t> abiertos;
        for (size_t j = 0; j < t_.size(); ++j) {
            if (esSimbolo(t_[j], u'(')) { abiertos.push_back(j); }
            if (esSimbolo(t_[j], u')') && !abiertos.empty()) {
                pareja_[abiertos.back()] = j;
                abiertos.pop_back();
            }
        }
    }

    QString traducir(size_t desde, size_t hasta, bool sentenciaEntera) const
    {
        QString salida;
        std::optional<QString> limite;
        qsizetype finCuerpo = 0;  // where the last word or symbol written ends (a final ";" aside)
        int profundidad = 0;
        const Token* anterior = nullptr;  // the last significant token written
        const auto escrito = [&](const Token& t) {
            anterior = &t;
            if (!esSimbolo(t, u';')) { finCuerpo = salida.size(); }
        };
        for (size_t i = desde; i < hasta;) {
            const Token& t = t_[i];
            if (t.tipo == Tipo::Simbolo) {
                if (t.texto == u'(') { ++profundidad; }
                if (t.texto == u')') { --profundidad; }
            }
            if (t.tipo == Tipo::Palabra) {
                if (auto fin = conNolock(i, hasta)) {
                    i = *fin;
                    continue;
                }
                if (auto fin = llamadaGetDate(i, hasta)) {
                    salida += Ahora;
                    i = *fin;
                    escrito(t);
                    continue;
                }
                if (auto fin = convertir103(i, hasta, salida)) {
                    i = *fin;
                    escrito(t);
                    continue;
                }
                const bool trasSelect =
                    anterior && (esPalabra(*anterior, u"select") || esPalabra(*anterior, u"distinct"));
                if (sentenciaEntera && profundidad == 0 && trasSelect && esPalabra(t, u"top")) {
                    if (auto fin = clausulaTop(i, hasta, limite)) {
                        i = *fin;
                        // One blank stays between SELECT and the column list.
                        if (i < hasta && t_[i].tipo == Tipo::Espacio) { ++i; }
                        continue;
                    }
                }
            }
            salida += t.texto;
            if (esSignificativo(t)) { escrito(t); }
            ++i;
        }
        if (limite) {
            // LIMIT closes the statement: after its last word, before a final ";"
            // and before a comment that ends it (which would swallow it).
            QString resto = salida.mid(finCuerpo);
            while (!resto.isEmpty() && resto.back().isSpace()) { resto.chop(1); }
            salida = salida.left(finCuerpo) + QStringLiteral(" LIMIT ") + *limite + resto;
        }
        return salida;
    }

private:
    size_t siguiente(size_t i, size_t hasta) const
    {
        size_t j = i + 1;
        while (j < hasta && !esSignificativo(t_[j])) { ++j; }
        return j;
    }

    // "with ( nolock )": the index after it, when t_[i] starts one.
    std::optional<size_t> conNolock(size_t i, size_t hasta) const
    {
        if (!esPalabra(t_[i], u"with")) { return std::nullopt; }
        const size_t a = siguiente(i, hasta);
        if (a >= hasta || !esSimbolo(t_[a], u'(')) { return std::nullopt; }
        const size_t b = siguiente(a, hasta);
        if (b >= hasta || !esPalabra(t_[b], u"nolock")) { return std::nullopt; }
        const size_t c = siguiente(b, hasta);
        if (c >= hasta || !esSimbolo(t_[c], u')')) { return std::nullopt; }
        return c + 1;
    }

    std::optional<size_t> llamadaGetDate(size_t i, size_t hasta) const
    {
        if (!esPalabra(t_[i], u"getdate")) { return std::nullopt; }
        const size_t a = siguiente(i, hasta);
        if (a >= hasta || !esSimbolo(t_[a], u'(')) { return std::nullopt; }
        const size_t b = siguiente(a, hasta);
        if (b >= hasta || !esSimbolo(t_[b], u')')) { return std::nullopt; }
        return b + 1;
    }

    // Whether the significant tokens from 'desde' read exactly 'piezas' (letter case
    // aside); the index after the last one. Reads no further than the pieces.
    std::optional<size_t> leer(size_t desde, size_t hasta, std::initializer_list<QStringView> piezas) const
    {
        size_t j = desde;
        for (const QStringView pieza : piezas) {
            while (j < hasta && !esSignificativo(t_[j])) { ++j; }
            if (j >= hasta || t_[j].texto.compare(pieza, Qt::CaseInsensitive) != 0) { return std::nullopt; }
            ++j;
        }
        return j;
    }

    // "CONVERT(VARCHAR(10), x, 103)" → "strftime('%d/%m/%Y', x)", x translated too;
    // "CONVERT(VARCHAR(10), x, 103)='dd/mm/yyyy'" → "(x >= 'yyyy-mm-dd' AND x < next day)".
    // Each token is looked at once here, whatever the nesting, so that a long
    // statement costs time in proportion to its length.
    std::optional<size_t> convertir103(size_t i, size_t hasta, QString& salida) const
    {
        if (!esPalabra(t_[i], u"convert")) { return std::nullopt; }
        const size_t abre = siguiente(i, hasta);
        if (abre >= hasta || !esSimbolo(t_[abre], u'(')) { return std::nullopt; }
        const size_t cierra = pareja_[abre];
        const auto tipo = leer(abre + 1, cierra, {u"VARCHAR", u"(", u"10", u")", u","});
        if (cierra >= hasta || !tipo) { return std::nullopt; }
        // The second comma at the outer level, stepping over parenthesised parts.
        size_t coma = *tipo;
        while (coma < cierra && !esSimbolo(t_[coma], u',')) {
            coma = esSimbolo(t_[coma], u'(') ? pareja_[coma] + 1 : coma + 1;
        }
        if (coma >= cierra || leer(coma + 1, cierra + 1, {u"103", u")"}) != cierra + 1) { return std::nullopt; }
        const QString columna = traducir(*tipo, coma, false).trimmed();
        // Compared with a day's literal it becomes a range on the value itself
        // (the same rows, since date-times are stored 'YYYY-MM-DD HH:MM:SS'), so
        // an index on the column serves it instead of a scan of the table.
        const size_t igual = siguiente(cierra, hasta);
        const size_t literal = igual < hasta ? siguiente(igual, hasta) : hasta;
        if (literal < hasta && esSimbolo(t_[igual], u'=') && t_[literal].tipo == Tipo::Literal) {
            const QString& texto = t_[literal].texto;  // with its quotes
            const QDate dia = QDate::fromString(texto.mid(1, texto.size() - 2), QStringLiteral("dd/MM/yyyy"));
            if (dia.isValid()) {
                salida += QStringLiteral("(%1 >= '%2' AND %1 < '%3')")
                              .arg(columna, dia.toString(Qt::ISODate), dia.addDays(1).toString(Qt::ISODate));
                return literal + 1;
            }
        }
        salida += QStringLiteral("strftime('%d/%m/%Y', ") + columna + u')';
        return cierra + 1;
    }

    // "TOP n" or "TOP (n)": the index after it, and n.
    std::optional<size_t> clausulaTop(size_t i, size_t hasta, std::optional<QString>& limite) const
    {
        const size_t a = siguiente(i, hasta);
        if (a < hasta && esEntero(t_[a])) {
            limite = t_[a].texto;
            return a + 1;
        }
        if (a < hasta && esSimbolo(t_[a], u'(')) {
            const size_t b = siguiente(a, hasta);
            const size_t c = siguiente(b, hasta);
            if (b < hasta && esEntero(t_[b]) && c < hasta && esSimbolo(t_[c], u')')) {
                limite = t_[b].texto;
                return c + 1;
            }
        }
        return std::nullopt;
    }

    std::vector<Token> t_;
    std::vector<size_t> pareja_;  // for each "(", the index of its ")"
};

// BEGIN/COMMIT/ROLLBACK [TRAN|TRANSACTION]: the SQLite statement, or empty.
QString transaccion(const std::vector<Token>& tokens)
{
    QStringList palabras;
    for (const Token& t : tokens) {
        if (!esSignificativo(t)) { continue; }
        if (t.tipo != Tipo::Palabra) { return QString(); }
        palabras << t.texto.toUpper();
    }
    if (palabras.size() != 2 ||
        (palabras[1] != QStringLiteral("TRANSACTION") && palabras[1] != QStringLiteral("TRAN"))) {
        return QString();
    }
    if (palabras[0] == QStringLiteral("BEGIN")) { return QStringLiteral("BEGIN"); }
    if (palabras[0] == QStringLiteral("COMMIT")) { return QStringLiteral("COMMIT"); }
    if (palabras[0] == QStringLiteral("ROLLBACK")) { return QStringLiteral("ROLLBACK"); }
    return QString();
}

// "{CALL name(?,?,...)}" of a modelled procedure → INSERT into its view; else empty.
QString llamadaProcedimiento(const QString& sql)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*\{\s*call\s+(?:dbo\.)?([A-Za-z_][\w]*)\s*\(\s*((?:\?\s*,\s*)*\?)?\s*\)\s*\}\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    if (!m.hasMatch()) { return QString(); }
    const qsizetype cantidad = m.captured(2).count(u'?');
    for (const auto& p : procedimientos()) {
        if (p.nombre.compare(m.captured(1), Qt::CaseInsensitive) != 0 || p.columnas.size() != cantidad) { continue; }
        QStringList marcas;
        for (qsizetype k = 0; k < cantidad; ++k) { marcas << QStringLiteral("?"); }
        return QStringLiteral("INSERT INTO ") + p.nombre + QStringLiteral(" (") +
               p.columnas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + marcas.join(u',') + u')';
    }
    return QString();
}

}  // namespace

QString plegarParaComparar(const QString& expresion, bool sinBlancosFinales)
{
    static const std::pair<const char16_t*, const char16_t*> letras[] = {
        {u"á", u"Á"}, {u"é", u"É"}, {u"í", u"Í"}, {u"ó", u"Ó"}, {u"ú", u"Ú"}, {u"ü", u"Ü"}, {u"ñ", u"Ñ"}};
    QString e = QStringLiteral("upper(") + expresion + u')';
    for (const auto& [minuscula, mayuscula] : letras) {
        e = QStringLiteral("replace(") + e + QStringLiteral(",'") + QString::fromUtf16(minuscula) +
            QStringLiteral("','") + QString::fromUtf16(mayuscula) + QStringLiteral("')");
    }
    return sinBlancosFinales ? QStringLiteral("rtrim(") + e + u')' : e;
}

QString traducirParaSqlite(const QString& sql)
{
    const QString procedimiento = llamadaProcedimiento(sql);
    if (!procedimiento.isEmpty()) { return procedimiento; }
    std::vector<Token> tokens = tokenizar(sql);
    const QString tx = transaccion(tokens);
    if (!tx.isEmpty()) { return tx; }
    tokens = Plegador(tokens).plegar();
    const size_t n = tokens.size();
    return Traductor(std::move(tokens)).traducir(0, n, true);
}
