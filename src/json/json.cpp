#include "json/json.h"

#include "platform/error_ejecucion.h"

#include <QHash>

#include <array>
#include <deque>
#include <initializer_list>
#include <optional>

// A recursive descent over the text with one shared position. Each routine reads
// from the current character and leaves the position after what it read.
// Positions in messages are 1-based and count 16-bit text units.

namespace {

// The error text of the last read; per thread so that readers on different
// threads do not mix their messages.
thread_local QString erroresJson;

constexpr char16_t FinDeLinea[] = u"\r\n";

// Deeper nesting than this is refused: the routines recurse once per level, and
// a text of many "[" in a row would otherwise exhaust the stack.
constexpr int ProfundidadMaxima = 500;

// Keys, and short texts, repeat from one object to the next in most documents (a
// list of answers of the same shape). Each distinct one is allocated once and
// then shared: a small direct-mapped table keeps the last text seen per slot.
// bench_json, medians of 7 (load 4): a list of answers of 1 MiB reads in 6.4-6.8 ms
// with the table and 9.0-13.9 ms without, of 4 MiB in 26-29 ms against 54-74 ms
// (spread 5 %); one answer of the service alone takes 0.45 us longer with it
// (1.38 us against 0.93 us), nothing beside a run.
class TextosRepetidos {
public:
    QString obtener(QStringView texto)
    {
        QString& guardado = tabla_[qHash(texto) % tabla_.size()];
        if (guardado != texto) { guardado = texto.toString(); }
        return guardado;
    }

private:
    std::array<QString, 256> tabla_;
};

constexpr qsizetype LargoMaximoRepetido = 32;

struct Lectura {
    explicit Lectura(QStringView t) : texto(t), limiteErrores(2 * t.size() + 4096) {}

    QStringView texto;
    qsizetype i = 0;  // index of the current character (position - 1)
    int profundidad = 0;
    // Set when the nesting limit is hit: every open container stops at once, so
    // the deep text is not read again level by level.
    bool abandonada = false;
    // Messages that quote the rest of the text could add up to far more than the
    // text itself when a long text holds many faults; past this size the error
    // text takes one last line and no more.
    qsizetype limiteErrores;
    bool erroresOmitidos = false;
    // JsonLeerEstricto: the first place where the text is not JSON as it stands,
    // as a message; the lenient reading itself goes on unchanged.
    bool estricta = false;
    QString desvio;
    TextosRepetidos repetidos;
    // One draft dictionary and one draft list per nesting level, reused from one
    // container to the next, so that each finished container is allocated once
    // at its exact size. A deque keeps the outer levels' drafts in place while
    // deeper ones are added.
    std::deque<DiccionarioJson> borradoresDiccionario;
    std::deque<ListaJson> borradoresLista;

    template <typename T>
    T& borrador(std::deque<T>& borradores) const
    {
        while (borradores.size() < static_cast<size_t>(profundidad)) { borradores.emplace_back(); }
        return borradores[static_cast<size_t>(profundidad - 1)];
    }

    bool alFinal() const { return i >= texto.size(); }
    char16_t actual() const { return i < texto.size() ? texto[i].unicode() : u'\0'; }
    QString posicion() const { return QString::number(i + 1); }
    QStringView resto() const { return i < texto.size() ? texto.sliced(i) : QStringView(); }
    QStringView siguientes(qsizetype n) const { return resto().left(n); }
    QStringView ultimos(qsizetype n) const { return texto.right(n); }
};

void anotar(Lectura& l, std::initializer_list<QStringView> partes)
{
    if (l.erroresOmitidos) { return; }
    qsizetype largo = 0;
    for (QStringView p : partes) { largo += p.size(); }
    if (erroresJson.size() + largo > l.limiteErrores) {
        erroresJson += u"Further errors omitted\r\n";
        l.erroresOmitidos = true;
        return;
    }
    for (QStringView p : partes) { erroresJson += p; }
}

// In a strict reading, notes the first departure from JSON at `posicion`.
void desviar(Lectura& l, qsizetype posicion, QStringView motivo)
{
    if (!l.estricta || !l.desvio.isEmpty()) { return; }
    l.desvio = motivo.toString() + QStringLiteral(" at position ") + QString::number(posicion + 1) +
               QStringLiteral(" : ") + l.texto.sliced(posicion).left(20).toString() + QStringLiteral("\r\n");
}

ValorJson JsonValor(Lectura& l, bool& palabraFallida);

// Skips blanks, tabs, line ends, parentheses and comments ("//" to the line end,
// "/*" up to a later "*" followed somewhere by "/"). A lone "/" or "*" is skipped.
void JsonSaltarBlancos(Lectura& l)
{
    bool barraVista = false;
    bool enComentario = false;
    bool comentarioBloque = false;
    const qsizetype n = l.texto.size();
    for (; l.i < n; ++l.i) {
        switch (l.texto[l.i].unicode()) {
            case u'\r':
            case u'\n':
                if (!comentarioBloque) {
                    barraVista = false;
                    enComentario = false;
                }
                break;
            case u'\t':
            case u' ':
                break;
            case u'(':
            case u')':
                desviar(l, l.i, u"Comment or character outside JSON");
                break;
            case u'/':
                desviar(l, l.i, u"Comment or character outside JSON");
                if (!comentarioBloque && barraVista) {
                    barraVista = false;
                    enComentario = true;
                } else if (!comentarioBloque) {
                    barraVista = true;
                    enComentario = false;
                } else if (barraVista) {
                    barraVista = false;
                    enComentario = false;
                    comentarioBloque = false;
                }
                break;
            case u'*':
                desviar(l, l.i, u"Comment or character outside JSON");
                if (barraVista) {
                    barraVista = false;
                    enComentario = true;
                    comentarioBloque = true;
                } else {
                    barraVista = true;
                }
                break;
            default:
                if (!enComentario) { return; }
                desviar(l, l.i, u"Comment or character outside JSON");
                break;
        }
    }
}

bool esDigitoHexadecimal(char16_t c, int& valor)
{
    if (c >= u'0' && c <= u'9') {
        valor = c - u'0';
        return true;
    }
    if (c >= u'a' && c <= u'f') {
        valor = c - u'a' + 10;
        return true;
    }
    if (c >= u'A' && c <= u'F') {
        valor = c - u'A' + 10;
        return true;
    }
    return false;
}

// Strict reading: checks the quoted text that starts at `abre` (double quotes,
// closed, four hexadecimal digits in a "u" escape) and returns the position after
// it. Other escapes and control characters are taken as most JSON readers take them.
qsizetype revisarTextoEstricto(Lectura& l, qsizetype abre)
{
    const qsizetype n = l.texto.size();
    if (l.texto[abre] != u'"') {
        desviar(l, abre, u"Text not in double quotes");
        return n;
    }
    qsizetype k = abre + 1;
    while (k < n && l.texto[k] != u'"') {
        if (l.texto[k] != u'\\') {
            ++k;
            continue;
        }
        if (k + 1 < n && l.texto[k + 1] == u'u') {
            int valor = 0;
            bool valido = k + 6 <= n;
            for (qsizetype h = k + 2; valido && h < k + 6; ++h) {
                valido = esDigitoHexadecimal(l.texto[h].unicode(), valor);
            }
            if (!valido) {
                desviar(l, k, u"Invalid escape in text");
                return n;
            }
        }
        k += 2;
    }
    if (k >= n) { desviar(l, abre, u"Text not closed"); }
    return k < n ? k + 1 : n;
}

// A text in double or single quotes; the other quote is an ordinary character.
// A text cut short by the end keeps what was collected.
QString JsonTextoLeniente(Lectura& l)
{
    const qsizetype n = l.texto.size();
    const char16_t comilla = l.actual();
    ++l.i;
    QString texto;
    while (l.i < n) {
        const qsizetype inicio = l.i;
        while (l.i < n && l.texto[l.i] != comilla && l.texto[l.i] != u'\\') { ++l.i; }
        if (texto.isEmpty() && l.i < n && l.texto[l.i] == comilla && l.i - inicio <= LargoMaximoRepetido) {
            ++l.i;  // the common case: a short text with no escape
            return l.repetidos.obtener(l.texto.sliced(inicio, l.i - 1 - inicio));
        }
        texto.append(l.texto.data() + inicio, l.i - inicio);
        if (l.i >= n) { break; }
        if (l.texto[l.i] == comilla) {
            ++l.i;
            return texto;
        }
        ++l.i;  // past the backslash
        if (l.i >= n) { break; }
        switch (l.texto[l.i].unicode()) {
            case u'"':
            case u'\\':
            case u'/':
            case u'\'':
                texto += l.texto[l.i];
                ++l.i;
                break;
            case u'b':
                texto += QChar(8);
                ++l.i;
                break;
            case u'f':
                texto += QChar(12);
                ++l.i;
                break;
            case u'n':
                texto += QChar(u'\n');
                ++l.i;
                break;
            case u'r':
                texto += QChar(u'\r');
                ++l.i;
                break;
            case u't':
                texto += QChar(u'\t');
                ++l.i;
                break;
            case u'u': {
                ++l.i;
                // As many of the four as are hexadecimal digits, from the left; the
                // four are passed over whatever they are.
                const qsizetype fin = qMin(l.i + 4, n);
                char16_t codigo = 0;
                int valor = 0;
                for (qsizetype k = l.i; k < fin && esDigitoHexadecimal(l.texto[k].unicode(), valor); ++k) {
                    codigo = static_cast<char16_t>(codigo * 16 + valor);
                }
                texto += QChar(codigo);
                l.i = fin;
                break;
            }
            default:
                break;  // only the backslash is dropped; the character is read next as it is
        }
    }
    return texto;
}

QString JsonTexto(Lectura& l)
{
    JsonSaltarBlancos(l);
    if (l.estricta) { revisarTextoEstricto(l, l.i); }
    return JsonTextoLeniente(l);
}

bool esCaracterDeNumero(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E';
}

// A number that the reader takes and JSON does not write: a sign "+", or a zero
// followed by more digits ("012"). Whatever else the reader takes (".5", "5.")
// is taken as most JSON readers take it.
bool esNumeroFueraDeJson(QStringView t)
{
    if (t.startsWith(u'+')) { return true; }
    const QStringView sinSigno = t.startsWith(u'-') ? t.sliced(1) : t;
    return sinSigno.size() > 1 && sinSigno[0] == u'0' && sinSigno[1] >= u'0' && sinSigno[1] <= u'9';
}

// The run of number characters as an exact decimal. A run cut short by the end of
// the text is not converted: the result is the empty value. A malformed run
// raises type mismatch, a too large one overflow.
ValorJson JsonNumero(Lectura& l)
{
    JsonSaltarBlancos(l);
    const qsizetype n = l.texto.size();
    const qsizetype inicio = l.i;
    while (l.i < n && esCaracterDeNumero(l.texto[l.i].unicode())) { ++l.i; }
    if (l.i >= n) { return ValorJson(); }
    if (l.estricta && esNumeroFueraDeJson(l.texto.sliced(inicio, l.i - inicio))) {
        desviar(l, inicio, u"Invalid number");
    }
    return ValorJson(DecimalExacto::desdeTexto(l.texto.sliced(inicio, l.i - inicio)));
}

bool empiezaCon(const Lectura& l, QStringView palabra) { return l.resto().startsWith(palabra); }

// "true" or "false"; nothing (and a message) when neither is there, without moving.
std::optional<bool> JsonLogico(Lectura& l)
{
    JsonSaltarBlancos(l);
    if (empiezaCon(l, u"true")) {
        l.i += 4;
        return true;
    }
    if (empiezaCon(l, u"false")) {
        l.i += 5;
        return false;
    }
    anotar(l, {u"Invalid Boolean at position ", l.posicion(), u" : ", l.resto(), FinDeLinea});
    return std::nullopt;
}

// True when "null" was read; otherwise a message, without moving.
bool JsonNulo(Lectura& l)
{
    JsonSaltarBlancos(l);
    if (empiezaCon(l, u"null")) {
        l.i += 4;
        return true;
    }
    anotar(l, {u"Invalid null value at position ", l.posicion(), u" : ", l.resto(), FinDeLinea});
    return false;
}

bool esBlancoDeClave(char16_t c) { return c == u'\r' || c == u'\n' || c == u'\t' || c == u' '; }

bool esBlancoJson(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Strict reading: a key in double quotes followed by ":".
void revisarClaveEstricta(Lectura& l)
{
    qsizetype k = revisarTextoEstricto(l, l.i);
    while (k < l.texto.size() && esBlancoJson(l.texto[k].unicode())) { ++k; }
    if (k < l.texto.size() && l.texto[k] != u':') { desviar(l, k, u"Missing ':'"); }
}

// A key in double quotes, single quotes or none, up to the ":" outside quotes,
// which is passed over. Blanks and line ends are never part of a key.
QString JsonClave(Lectura& l)
{
    JsonSaltarBlancos(l);
    const qsizetype n = l.texto.size();

    // The common case, a quoted or unquoted key of ordinary characters followed
    // directly by ":", read as a piece of the text.
    {
        const char16_t primero = l.actual();
        const bool entreComillas = primero == u'"' || primero == u'\'';
        const qsizetype inicio = entreComillas ? l.i + 1 : l.i;
        qsizetype fin = inicio;
        while (fin < n) {
            const char16_t d = l.texto[fin].unicode();
            if (d == u'"' || d == u'\'' || d == u':' || esBlancoDeClave(d)) { break; }
            ++fin;
        }
        const qsizetype dosPuntos = entreComillas ? fin + 1 : fin;
        if (dosPuntos < n && l.texto[dosPuntos] == u':' && (!entreComillas || l.texto[fin] == primero)) {
            l.i = dosPuntos + 1;
            return l.repetidos.obtener(l.texto.sliced(inicio, fin - inicio));
        }
    }

    bool enComillasDobles = false;
    bool enComillasSimples = false;
    QString clave;
    while (l.i < n) {
        const char16_t c = l.texto[l.i].unicode();
        if (c == u'"' || c == u'\'') {
            bool& enComillas = c == u'"' ? enComillasDobles : enComillasSimples;
            enComillas = !enComillas;
            ++l.i;
            if (!enComillas) {
                JsonSaltarBlancos(l);
                if (l.actual() != u':' || l.alFinal()) {
                    anotar(l, {u"Invalid Key at position ", l.posicion(), u" : ", clave, FinDeLinea});
                    return clave;
                }
            }
        } else if (c == u':') {
            ++l.i;
            if (!enComillasDobles && !enComillasSimples) { return clave; }
            clave += u':';
        } else if (esBlancoDeClave(c)) {
            ++l.i;
        } else {
            const qsizetype inicio = l.i;
            while (l.i < n) {
                const char16_t d = l.texto[l.i].unicode();
                if (d == u'"' || d == u'\'' || d == u':' || esBlancoDeClave(d)) { break; }
                ++l.i;
            }
            clave.append(l.texto.data() + inicio, l.i - inicio);
        }
    }
    return clave;
}

// Refuses to open one more level past the limit: the message is written and
// every open container stops.
bool puedeAbrir(Lectura& l)
{
    if (l.profundidad < ProfundidadMaxima) { return true; }
    anotar(l, {u"Nesting too deep at position ", l.posicion(), FinDeLinea});
    l.abandonada = true;
    return false;
}

DiccionarioJson JsonObjeto(Lectura& l)
{
    JsonSaltarBlancos(l);
    if (l.actual() != u'{' || l.alFinal()) {
        anotar(l, {u"Invalid Object at position ", l.posicion(), u" : ", l.resto(), FinDeLinea});
        return DiccionarioJson();
    }
    ++l.profundidad;
    ++l.i;
    DiccionarioJson& diccionario = l.borrador(l.borradoresDiccionario);
    for (bool primero = true;; primero = false) {
        JsonSaltarBlancos(l);
        if (!l.alFinal() && l.actual() == u'}') {
            ++l.i;
            break;
        }
        if (!l.alFinal() && l.actual() == u',') {
            if (primero) { desviar(l, l.i, u"Missing member before ','"); }
            ++l.i;
            JsonSaltarBlancos(l);
        } else if (l.alFinal()) {
            anotar(l, {u"Missing '}': ", l.ultimos(20), FinDeLinea});
            break;
        } else if (!primero) {
            desviar(l, l.i, u"Missing ','");
        }
        if (l.estricta && !l.alFinal()) { revisarClaveEstricta(l); }
        const QString clave = JsonClave(l);
        try {
            // A failed true/false/null is kept (False, empty) and reading goes on:
            // the next key is read from where the word failed, so the text moves on.
            bool palabraFallida = false;
            ValorJson valor = JsonValor(l, palabraFallida);
            if (l.abandonada) {
                if (!valor.esVacio()) { diccionario.agregar(clave, std::move(valor)); }
                break;
            }
            diccionario.agregar(clave, std::move(valor));
        } catch (const ErrorEjecucion& e) {
            anotar(l, {e.descripcion(), u": ", clave, FinDeLinea});
            break;
        }
    }
    --l.profundidad;
    return diccionario.extraer();
}

ListaJson JsonLista(Lectura& l)
{
    JsonSaltarBlancos(l);
    if (l.actual() != u'[' || l.alFinal()) {
        anotar(l, {u"Invalid Array at position ", l.posicion(), u" : ", l.siguientes(20), FinDeLinea});
        return ListaJson();
    }
    ++l.profundidad;
    ++l.i;
    ListaJson& lista = l.borrador(l.borradoresLista);
    for (bool primero = true;; primero = false) {
        JsonSaltarBlancos(l);
        if (!l.alFinal() && l.actual() == u']') {
            ++l.i;
            break;
        }
        if (!l.alFinal() && l.actual() == u',') {
            if (primero) { desviar(l, l.i, u"Missing element before ','"); }
            ++l.i;
            JsonSaltarBlancos(l);
        } else if (l.alFinal()) {
            anotar(l, {u"Missing ']': ", l.ultimos(20), FinDeLinea});
            break;
        } else if (!primero) {
            desviar(l, l.i, u"Missing ','");
        }
        try {
            bool palabraFallida = false;
            ValorJson valor = JsonValor(l, palabraFallida);
            // A failed true/false/null leaves the position on the word; reading
            // on would meet it again and again, so the list stops here (the word's
            // own message says why).
            if (palabraFallida) { break; }
            if (l.abandonada) {
                if (!valor.esVacio()) { lista.agregar(std::move(valor)); }
                break;
            }
            lista.agregar(std::move(valor));
        } catch (const ErrorEjecucion& e) {
            anotar(l, {e.descripcion(), u": ", l.siguientes(20), FinDeLinea});
            break;
        }
    }
    --l.profundidad;
    return lista.extraer();
}

// One value, chosen by its first character; anything unrecognised is read as a
// number. palabraFallida tells that true/false/null was expected and not found.
ValorJson JsonValor(Lectura& l, bool& palabraFallida)
{
    JsonSaltarBlancos(l);
    if (l.alFinal()) { return JsonNumero(l); }
    switch (l.actual()) {
        case u'{':
            if (!puedeAbrir(l)) { return ValorJson(); }
            return ValorJson(JsonObjeto(l));
        case u'[':
            if (!puedeAbrir(l)) { return ValorJson(); }
            return ValorJson(JsonLista(l));
        case u'"':
        case u'\'':
            return ValorJson(JsonTexto(l));
        case u't':
        case u'f': {
            const std::optional<bool> logico = JsonLogico(l);
            palabraFallida = !logico;
            return ValorJson(logico.value_or(false));
        }
        case u'n':
            if (JsonNulo(l)) { return ValorJson::nulo(); }
            palabraFallida = true;
            return ValorJson();
        default:
            return JsonNumero(l);
    }
}

ValorJson JsonDocumento(Lectura& l)
{
    erroresJson.clear();
    JsonSaltarBlancos(l);
    if (!l.alFinal() && l.actual() == u'{') { return ValorJson(JsonObjeto(l)); }
    if (!l.alFinal() && l.actual() == u'[') { return ValorJson(JsonLista(l)); }
    erroresJson = QStringLiteral("Invalid JSON");
    return ValorJson();
}

}  // namespace

ValorJson JsonLeer(const QString& texto)
{
    Lectura l(texto);
    return JsonDocumento(l);
}

ValorJson JsonLeerEstricto(const QString& texto)
{
    Lectura l(texto);
    l.estricta = true;
    ValorJson arbol = JsonDocumento(l);
    if (!erroresJson.isEmpty()) { return arbol; }
    while (!l.alFinal() && esBlancoJson(l.actual())) { ++l.i; }
    if (!l.alFinal()) { desviar(l, l.i, u"Text after the JSON value"); }
    erroresJson = l.desvio;
    return arbol;
}

QString JsonErrores() { return erroresJson; }
