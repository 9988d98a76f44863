#pragma once
// The tree that the JSON reader builds: a value is a dictionary, a list, a text,
// an exact decimal, a Boolean, null, or the empty value (no value at all).
//
// Reading is forgiving so that callers stay short: a member that is absent, or
// asked of something that is not a dictionary, is the empty value.
//
//     const ValorJson arbol = JsonLeer(respuesta);
//     const ValorJson& venta = arbol["venta"];
//     if (venta.esNumero()) { Moneda precio = venta.numero().aMoneda(); }
//
// A built tree does not change: copies of a value share its dictionary or list.
#include "json/decimal_exacto.h"
#include "platform/moneda.h"

#include <QHash>
#include <QString>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

class DiccionarioJson;
class ListaJson;

class ValorJson {
public:
    enum class Tipo { Vacio, Nulo, Logico, Numero, Texto, Diccionario, Lista };

    ValorJson() = default;  // the empty value
    static ValorJson nulo();
    explicit ValorJson(bool logico) : dato_(logico) {}
    explicit ValorJson(DecimalExacto numero) : dato_(numero) {}
    explicit ValorJson(QString texto) : dato_(std::move(texto)) {}
    explicit ValorJson(DiccionarioJson diccionario);
    explicit ValorJson(ListaJson lista);

    Tipo tipo() const { return static_cast<Tipo>(dato_.index()); }
    bool esVacio() const { return tipo() == Tipo::Vacio; }
    bool esNulo() const { return tipo() == Tipo::Nulo; }
    bool esLogico() const { return tipo() == Tipo::Logico; }
    bool esNumero() const { return tipo() == Tipo::Numero; }
    bool esTexto() const { return tipo() == Tipo::Texto; }
    bool esDiccionario() const { return tipo() == Tipo::Diccionario; }
    bool esLista() const { return tipo() == Tipo::Lista; }

    // Member by exact key; the empty value when absent or when this is not a dictionary.
    const ValorJson& miembro(const QString& clave) const;
    const ValorJson& operator[](const QString& clave) const { return miembro(clave); }
    // Element of a list numbered from 1; the empty value when out of range or not a list.
    const ValorJson& elemento(qsizetype numero) const;
    // Members of a dictionary or elements of a list; 0 for any other value.
    qsizetype cantidad() const;

    // nullptr when the value is of another kind.
    const DiccionarioJson* diccionario() const;
    const ListaJson* lista() const;

    // The scalar itself; type mismatch (13) when the value is of another kind.
    bool logico() const;
    const DecimalExacto& numero() const;
    const QString& texto() const;

    // Conversion to currency as a caller of the reader expects it: the empty value
    // is 0, a number is rounded to four decimals (halves to even), True is -1 and
    // False 0. Null, texts, dictionaries and lists raise type mismatch (13); a
    // number beyond the currency's range raises overflow (6).
    Moneda aMoneda() const;

private:
    struct Nulo {};
    // The order follows Tipo.
    std::variant<std::monostate, Nulo, bool, DecimalExacto, QString, std::shared_ptr<const DiccionarioJson>,
                 std::shared_ptr<const ListaJson>>
        dato_;
};

// Text keys mapped to values, in the order they were added; keys match exactly
// (letter case included).
class DiccionarioJson {
public:
    using Miembro = std::pair<QString, ValorJson>;

    // Raises key already present (457) when the key is there; nothing is added then.
    void agregar(QString clave, ValorJson valor);
    // nullptr when the key is absent.
    const ValorJson* buscar(const QString& clave) const;
    bool contiene(const QString& clave) const { return buscar(clave) != nullptr; }
    qsizetype cantidad() const { return static_cast<qsizetype>(miembros_.size()); }
    const std::vector<Miembro>& miembros() const { return miembros_; }

    // Hands over the members in a dictionary of just their size and leaves this one
    // empty, keeping its room: a reader builds each object in a reused draft.
    DiccionarioJson extraer();

private:
    // Small dictionaries are searched in order; larger ones get a hash index so
    // that reading a large object stays linear.
    static constexpr size_t TamanoSinIndice = 8;
    std::vector<Miembro> miembros_;
    QHash<QString, size_t> indice_;
};

// Values in the order of the text, numbered from 1.
class ListaJson {
public:
    void agregar(ValorJson valor) { elementos_.push_back(std::move(valor)); }
    // nullptr when numero is not within 1..cantidad().
    const ValorJson* elemento(qsizetype numero) const;
    qsizetype cantidad() const { return static_cast<qsizetype>(elementos_.size()); }
    const std::vector<ValorJson>& elementos() const { return elementos_; }

    // Hands over the elements in a list of just their size and leaves this one
    // empty, keeping its room.
    ListaJson extraer();

private:
    std::vector<ValorJson> elementos_;
};

// One-line text of a tree, used to compare trees and to show them in logs:
// {"a":[1,true,null,"x",empty]}. The empty value is written empty; texts and keys
// are double-quoted with '"', '\' and control characters escaped.
QString jsonVolcado(const ValorJson& valor);
