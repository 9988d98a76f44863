/*
 * Implements the JSON value tree: lookups that fall back to a shared empty value, scalar getters
 * that raise type mismatch, conversion to currency, the dictionary and list containers a reader
 * fills, and a one-line dump. Dictionaries and lists are held behind shared pointers to const, so
 * copies of a value share them. A dictionary keeps members in the order added and builds a hash
 * index only once it holds more than TamanoSinIndice members; agregar and buscar use the same size
 * test, so the index is consulted exactly when it exists. extraer moves a draft's contents into a
 * container of just their size.
 */
#include "json/valor_json.h"

#include "platform/error_ejecucion.h"

#include <iterator>

namespace {

// A function-local static gives miembro and elemento a reference that outlives every call, so a
// chain such as arbol["a"]["b"] on absent keys returns a valid reference to the empty value.
const ValorJson& valorVacio()
{
    static const ValorJson vacio;
    return vacio;
}

[[noreturn]] void tipoEquivocado() { throw errorDe(err::TiposNoCoinciden, QStringLiteral("ValorJson")); }

void volcarTexto(const QString& texto, QString& salida)
{
    salida += u'"';
    for (const QChar c : texto) {
        if (c == u'"' || c == u'\\') {
            salida += u'\\';
            salida += c;
        } else if (c.unicode() < 0x20) {
            salida += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        } else {
            salida += c;
        }
    }
    salida += u'"';
}

void volcar(const ValorJson& valor, QString& salida)
{
    switch (valor.tipo()) {
        case ValorJson::Tipo::Vacio:
            // "empty" is not JSON; writing it keeps a tree holding the empty value distinct from
            // one holding null when dumps are compared.
            salida += u"empty";
            break;
        case ValorJson::Tipo::Nulo:
            salida += u"null";
            break;
        case ValorJson::Tipo::Logico:
            salida += valor.logico() ? u"true" : u"false";
            break;
        case ValorJson::Tipo::Numero:
            salida += valor.numero().aTexto();
            break;
        case ValorJson::Tipo::Texto:
            volcarTexto(valor.texto(), salida);
            break;
        case ValorJson::Tipo::Diccionario: {
            salida += u'{';
            bool primero = true;
            // Members come out in the order they were added, so two dictionaries with equal
            // members added in different orders give different dumps.
            for (const auto& [clave, miembro] : valor.diccionario()->miembros()) {
                if (!primero) { salida += u','; }
                primero = false;
                volcarTexto(clave, salida);
                salida += u':';
                volcar(miembro, salida);
            }
            salida += u'}';
            break;
        }
        case ValorJson::Tipo::Lista: {
            salida += u'[';
            bool primero = true;
            for (const ValorJson& elemento : valor.lista()->elementos()) {
                if (!primero) { salida += u','; }
                primero = false;
                volcar(elemento, salida);
            }
            salida += u']';
            break;
        }
    }
}

}  // namespace

ValorJson ValorJson::nulo()
{
    ValorJson v;
    v.dato_ = Nulo{};
    return v;
}

ValorJson::ValorJson(DiccionarioJson diccionario)
    : dato_(std::make_shared<const DiccionarioJson>(std::move(diccionario)))
{
}

ValorJson::ValorJson(ListaJson lista) : dato_(std::make_shared<const ListaJson>(std::move(lista))) {}

const DiccionarioJson* ValorJson::diccionario() const
{
    const auto* p = std::get_if<std::shared_ptr<const DiccionarioJson>>(&dato_);
    return p ? p->get() : nullptr;
}

const ListaJson* ValorJson::lista() const
{
    const auto* p = std::get_if<std::shared_ptr<const ListaJson>>(&dato_);
    return p ? p->get() : nullptr;
}

const ValorJson& ValorJson::miembro(const QString& clave) const
{
    const DiccionarioJson* d = diccionario();
    const ValorJson* v = d ? d->buscar(clave) : nullptr;
    return v ? *v : valorVacio();
}

const ValorJson& ValorJson::elemento(qsizetype numero) const
{
    const ListaJson* l = lista();
    const ValorJson* v = l ? l->elemento(numero) : nullptr;
    return v ? *v : valorVacio();
}

qsizetype ValorJson::cantidad() const
{
    if (const DiccionarioJson* d = diccionario()) { return d->cantidad(); }
    if (const ListaJson* l = lista()) { return l->cantidad(); }
    return 0;
}

bool ValorJson::logico() const
{
    const bool* p = std::get_if<bool>(&dato_);
    if (!p) { tipoEquivocado(); }
    return *p;
}

const DecimalExacto& ValorJson::numero() const
{
    const DecimalExacto* p = std::get_if<DecimalExacto>(&dato_);
    if (!p) { tipoEquivocado(); }
    return *p;
}

const QString& ValorJson::texto() const
{
    const QString* p = std::get_if<QString>(&dato_);
    if (!p) { tipoEquivocado(); }
    return *p;
}

Moneda ValorJson::aMoneda() const
{
    switch (tipo()) {
        case Tipo::Vacio:
            return Moneda();
        case Tipo::Numero:
            return numero().aMoneda();
        case Tipo::Logico:
            // Moneda::Escala units make one whole unit, so True becomes minus one whole unit.
            return Moneda::desdeUnidades(logico() ? -Moneda::Escala : 0);
        default:
            // tipoEquivocado is [[noreturn]], so the switch never falls off the end of the
            // function.
            tipoEquivocado();
    }
}

void DiccionarioJson::agregar(QString clave, ValorJson valor)
{
    if (contiene(clave)) { throw errorDe(err::ClaveDuplicada, QStringLiteral("ValorJson")); }
    miembros_.emplace_back(std::move(clave), std::move(valor));
    // When the ninth member arrives the index is filled for all nine at once; from the tenth on,
    // each new member is added alone at its position in the vector.
    if (miembros_.size() > TamanoSinIndice) {
        if (indice_.isEmpty()) {
            indice_.reserve(static_cast<qsizetype>(miembros_.size() * 2));
            for (size_t k = 0; k < miembros_.size(); ++k) { indice_.insert(miembros_[k].first, k); }
        } else {
            indice_.insert(miembros_.back().first, miembros_.size() - 1);
        }
    }
}

DiccionarioJson DiccionarioJson::extraer()
{
    DiccionarioJson justo;
    justo.miembros_.reserve(miembros_.size());
    std::move(miembros_.begin(), miembros_.end(), std::back_inserter(justo.miembros_));
    // Positions in the index stay valid because the members keep their order. Resetting the
    // draft's index leaves it empty, so if the draft later grows past the threshold, agregar
    // rebuilds the index from scratch.
    justo.indice_ = std::move(indice_);
    miembros_.clear();
    indice_ = {};
    return justo;
}

const ValorJson* DiccionarioJson::buscar(const QString& clave) const
{
    if (miembros_.size() > TamanoSinIndice) {
        const auto it = indice_.constFind(clave);
        return it == indice_.cend() ? nullptr : &miembros_[it.value()].second;
    }
    for (const Miembro& m : miembros_) {
        if (m.first == clave) { return &m.second; }
    }
    return nullptr;
}

ListaJson ListaJson::extraer()
{
    ListaJson justa;
    justa.elementos_.reserve(elementos_.size());
    std::move(elementos_.begin(), elementos_.end(), std::back_inserter(justa.elementos_));
    elementos_.clear();
    return justa;
}

const ValorJson* ListaJson::elemento(qsizetype numero) const
{
    // Numbering starts at 1, so elemento(1) is the vector's index 0; zero, negative numbers and
    // numbers past cantidad() give nullptr.
    if (numero < 1 || numero > cantidad()) { return nullptr; }
    return &elementos_[static_cast<size_t>(numero - 1)];
}

QString jsonVolcado(const ValorJson& valor)
{
    QString salida;
    volcar(valor, salida);
    return salida;
}
