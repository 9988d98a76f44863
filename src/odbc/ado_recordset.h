#pragma once
// The recordset of the ODBC data access: every row of the result read into
// memory (the tables read here are small), with BOF/EOF, fields by name and, for
// updating recordsets, add and update of a row through bound parameters.
#include "odbc/ado.h"
#include "odbc/odbc_sentencia.h"

#include <map>
#include <memory>
#include <optional>

class RecordsetOdbc : public Recordset {
public:
    // Name of the hidden column that carries SQLite's rowid in updating recordsets.
    static inline const QString ColumnaRowid = QStringLiteral("cot_rowid_");

    // tabla: the table after FROM (empty when unknown: no update possible).
    RecordsetOdbc(std::weak_ptr<odbc::Enlace> enlace, odbc::ResultadoFilas resultado, bool actualizable, QString tabla);

    bool bof() const override;
    bool eof() const override;
    void moverSiguiente() override;
    void moverPrimero() override;
    const Campo& campo(const QString& nombre) const override;
    std::vector<QString> nombresCampos() const override;
    void agregarNuevo() override;
    void asignar(const QString& nombre, const QVariant& valor) override;
    void actualizar() override;
    void cerrar() override;
    bool abierto() const override { return abierto_; }

    // The table named after the first FROM of a query ("dbo.TA_X", "[AUX_ERR]").
    static QString tablaDeConsulta(const QString& sql);

private:
    struct Fila {
        std::vector<Campo> campos;
        std::vector<Campo> originales;  // as read, to find the row again
        std::optional<qint64> rowid;
    };

    void exigirAbierto() const;
    void exigirActualizable() const;
    int indice(const QString& nombre) const;
    Fila& filaActual();
    std::shared_ptr<odbc::Enlace> enlaceAbierto() const;
    QString identificador(const QString& nombre, const odbc::Enlace& enlace) const;
    void insertar(odbc::Enlace& enlace);
    void modificar(odbc::Enlace& enlace);
    std::vector<QString> clavePrimaria(odbc::Enlace& enlace);

    std::weak_ptr<odbc::Enlace> enlace_;
    std::vector<QString> nombres_;
    std::vector<int> tipos_;
    std::vector<Fila> filas_;
    size_t posicion_ = 0;
    bool actualizable_;
    bool abierto_ = true;
    QString tabla_;
    std::optional<Fila> nueva_;                      // the row started by agregarNuevo
    std::vector<std::pair<int, QVariant>> cambios_;  // assigned fields, in order
    std::optional<std::vector<QString>> clave_;      // primary key, read once
};
