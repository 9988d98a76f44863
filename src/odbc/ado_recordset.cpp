/*
 * Implements the Recordset interface over rows that a query has already read fully into memory.
 * The constructor takes an odbc::ResultadoFilas, removes a leading rowid column if there is one,
 * and copies each row's fields into originales. Moving and reading work on that in-memory list. A
 * row being added is held apart in nueva_, and each assignment is recorded in cambios_ as a column
 * index and a value. actualizar turns the pending work into an INSERT or UPDATE on the table named
 * after the query's FROM. These statements go through the connection's link, which is held only
 * weakly, so a closed or destroyed connection makes saving raise the closed-object error.
 */
#include "odbc/ado_recordset.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

const QString OrigenRecordset = QStringLiteral("Recordset");

[[noreturn]] void lanzarCerrado() { throw errorDe(err::ObjetoCerrado, OrigenRecordset); }

[[noreturn]] void lanzarSinRegistro() { throw errorDe(err::SinRegistroActual, OrigenRecordset); }

// Long texts and binaries cannot be compared in a WHERE clause.
bool comparable(int tipoSql)
{
    return tipoSql != SQL_LONGVARCHAR && tipoSql != SQL_WLONGVARCHAR && tipoSql != SQL_LONGVARBINARY &&
           tipoSql != SQL_VARBINARY && tipoSql != SQL_BINARY;
}

}  // namespace

RecordsetOdbc::RecordsetOdbc(std::weak_ptr<odbc::Enlace> enlace, odbc::ResultadoFilas resultado, bool actualizable,
                             QString tabla)
    : enlace_(std::move(enlace)), actualizable_(actualizable), tabla_(std::move(tabla))
{
    // The hidden rowid is recognised only as the first column with exactly the name ColumnaRowid;
    // any other result keeps all its columns.
    const bool conRowid = !resultado.nombres.empty() && resultado.nombres.front() == ColumnaRowid;
    const size_t desde = conRowid ? 1 : 0;
    nombres_.assign(resultado.nombres.begin() + static_cast<long>(desde), resultado.nombres.end());
    tipos_.assign(resultado.tipos.begin() + static_cast<long>(desde), resultado.tipos.end());
    filas_.reserve(resultado.filas.size());
    for (auto& f : resultado.filas) {
        Fila fila;
        // A null rowid leaves fila.rowid empty, so modificar then falls back to the key or to the
        // original values.
        if (conRowid && !f.front().nulo) { fila.rowid = f.front().texto.toLongLong(); }
        fila.campos.assign(std::make_move_iterator(f.begin() + static_cast<long>(desde)),
                           std::make_move_iterator(f.end()));
        // This copy is what modificar matches the stored row against, and it changes only after a
        // successful save.
        fila.originales = fila.campos;
        filas_.push_back(std::move(fila));
    }
}

QString RecordsetOdbc::tablaDeConsulta(const QString& sql)
{
    // Takes the first name after a FROM, with dotted and bracketed parts kept. For example,
    // "SELECT * FROM dbo.[Mis Datos] WHERE x=1" gives "dbo.[Mis Datos]". The text is used as
    // written in the INSERT and UPDATE statements, and an empty result makes actualizar raise.
    static const QRegularExpression re(
        QStringLiteral(R"(\bfrom\s+((?:\[[^\]]+\]|[A-Za-z_][\w$#@]*)(?:\.(?:\[[^\]]+\]|[A-Za-z_][\w$#@]*))*))"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

void RecordsetOdbc::exigirAbierto() const
{
    if (!abierto_) { lanzarCerrado(); }
}

void RecordsetOdbc::exigirActualizable() const
{
    exigirAbierto();
    if (!actualizable_) { throw errorDe(err::NoActualizable, OrigenRecordset); }
}

bool RecordsetOdbc::bof() const
{
    exigirAbierto();
    // True only for a result with no rows and no pending new row, so an empty recordset reports
    // both bof and eof.
    return filas_.empty() && !nueva_;
}

bool RecordsetOdbc::eof() const
{
    exigirAbierto();
    // While a new row is pending this is false even past the last row, because campo() then reads
    // the new row.
    return !nueva_ && posicion_ >= filas_.size();
}

void RecordsetOdbc::moverSiguiente()
{
    exigirAbierto();
    // Saving comes first, so a failing save raises before the position moves. From the last row
    // the move reaches eof, and a move at eof raises no-current-record.
    if (nueva_ || !cambios_.empty()) { actualizar(); }  // moving saves pending changes
    if (posicion_ >= filas_.size()) { lanzarSinRegistro(); }
    ++posicion_;
}

void RecordsetOdbc::moverPrimero()
{
    exigirAbierto();
    if (nueva_ || !cambios_.empty()) { actualizar(); }
    // On an empty result position 0 is already eof.
    posicion_ = 0;
}

int RecordsetOdbc::indice(const QString& nombre) const
{
    for (size_t i = 0; i < nombres_.size(); ++i) {
        // Names are matched ignoring case, and the first match wins when two columns share a name.
        if (nombres_[i].compare(nombre, Qt::CaseInsensitive) == 0) { return static_cast<int>(i); }
    }
    throw errorDe(err::CampoInexistente, OrigenRecordset, nombre);
}

const Campo& RecordsetOdbc::campo(const QString& nombre) const
{
    exigirAbierto();
    const int i = indice(nombre);
    // A pending new row takes precedence over the position, as it does in filaActual.
    if (nueva_) { return nueva_->campos[static_cast<size_t>(i)]; }
    if (posicion_ >= filas_.size()) { lanzarSinRegistro(); }
    return filas_[posicion_].campos[static_cast<size_t>(i)];
}

std::vector<QString> RecordsetOdbc::nombresCampos() const
{
    exigirAbierto();
    return nombres_;
}

RecordsetOdbc::Fila& RecordsetOdbc::filaActual()
{
    if (nueva_) { return *nueva_; }
    if (posicion_ >= filas_.size()) { lanzarSinRegistro(); }
    return filas_[posicion_];
}

void RecordsetOdbc::agregarNuevo()
{
    exigirActualizable();
    if (nueva_ || !cambios_.empty()) { actualizar(); }
    Fila f;
    // The new row's fields start null with their column's name and type. Columns never assigned
    // are left out of the INSERT, so the table's defaults apply to them.
    for (size_t i = 0; i < nombres_.size(); ++i) {
        Campo c;
        c.nombre = nombres_[i];
        c.tipoSql = tipos_[i];
        f.campos.push_back(c);
    }
    nueva_ = std::move(f);
    cambios_.clear();
}

void RecordsetOdbc::asignar(const QString& nombre, const QVariant& valor)
{
    exigirActualizable();
    const int i = indice(nombre);
    Fila& fila = filaActual();
    auto enlace = enlace_.lock();
    // Without a live connection the text is formed as for SQL Server. It only matters for campo(),
    // because saving will raise the closed error.
    const PlataformaDatos plataforma = enlace ? enlace->plataforma : PlataformaDatos::SqlServer;
    Campo& c = fila.campos[static_cast<size_t>(i)];
    // The shown field changes at once, so campo() returns the new value before actualizar runs.
    c.texto = odbc::textoInvariante(valor, plataforma, c.nulo);
    // Assigning the same column twice replaces the value and keeps its first place, so each column
    // appears once in the SET or column list.
    for (auto& [indiceCambio, v] : cambios_) {
        if (indiceCambio == i) {
            v = valor;
            return;
        }
    }
    cambios_.emplace_back(i, valor);
}

std::shared_ptr<odbc::Enlace> RecordsetOdbc::enlaceAbierto() const
{
    auto enlace = enlace_.lock();
    if (!enlace || !enlace->abierta) { lanzarCerrado(); }
    return enlace;
}

QString RecordsetOdbc::identificador(const QString& nombre, const odbc::Enlace& enlace) const
{
    // Brackets with "]" doubled, so "a]b" becomes "[a]]b]". Other platforms use double quotes with
    // the quote doubled.
    if (enlace.plataforma == PlataformaDatos::SqlServer || enlace.plataforma == PlataformaDatos::Sqlite) {
        QString n = nombre;
        return u'[' + n.replace(u']', QStringLiteral("]]")) + u']';
    }
    QString n = nombre;
    return u'"' + n.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

void RecordsetOdbc::actualizar()
{
    exigirActualizable();
    // With nothing pending, no statement runs and the error list is left as it is.
    if (!nueva_ && cambios_.empty()) { return; }
    auto enlace = enlaceAbierto();
    if (enlace->errores) { enlace->errores->limpiar(); }
    // Raised before any SQL is sent, so the new row and the changes stay pending.
    if (tabla_.isEmpty()) {
        throw ErrorEjecucion(err::NoActualizable, QStringLiteral("No se conoce la tabla de la consulta."),
                             OrigenRecordset);
    }
    if (nueva_) {
        insertar(*enlace);
    } else {
        modificar(*enlace);
    }
    // Reached only after a successful save; when insertar or modificar raises, the pending row and
    // changes remain.
    cambios_.clear();
}

void RecordsetOdbc::insertar(odbc::Enlace& enlace)
{
    QStringList columnas, marcas;
    std::vector<odbc::ValorParametro> valores;
    for (const auto& [i, valor] : cambios_) {
        columnas << identificador(nombres_[static_cast<size_t>(i)], enlace);
        marcas << QStringLiteral("?");
        valores.push_back(odbc::parametroDesdeVariant(valor, enlace.unicode, enlace.plataforma));
    }
    // A new row with no assignments is inserted with the table's defaults only.
    const QString sql = columnas.isEmpty()
                            ? QStringLiteral("INSERT INTO ") + tabla_ + QStringLiteral(" DEFAULT VALUES")
                            : QStringLiteral("INSERT INTO ") + tabla_ + QStringLiteral(" (") + columnas.join(u',') +
                                  QStringLiteral(") VALUES (") + marcas.join(u',') + u')';
    {
        // The insert's statement is scoped to this block and so is destroyed before the statements
        // below create their own.
        odbc::Sentencia s(enlace);
        s.ejecutar(sql, std::move(valores));
    }
    Fila fila = std::move(*nueva_);
    nueva_.reset();
    if (enlace.plataforma == PlataformaDatos::Sqlite) {
        // Read the stored row back: defaults and the new id become visible, and a
        // later change of it is found by its rowid.
        odbc::Sentencia s(enlace);
        const auto id = s.consultar(QStringLiteral("SELECT last_insert_rowid()"));
        // A rowid of 0 means nothing usable was reported, so the row is not read back and keeps
        // the assigned values with no rowid.
        if (!id.filas.empty() && !id.filas.front().empty() && id.filas.front().front().texto.toLongLong() != 0) {
            const qint64 rowid = id.filas.front().front().texto.toLongLong();
            try {
                odbc::Sentencia lectura(enlace);
                auto leida =
                    lectura.consultar(QStringLiteral("SELECT * FROM ") + tabla_ + QStringLiteral(" WHERE _ROWID_ = ?"),
                                      {odbc::parametroEntero(rowid)});
                // The read-back replaces the fields only when it yields exactly one row with the
                // recordset's column count; otherwise the assigned values stay.
                if (leida.filas.size() == 1 && leida.nombres.size() == nombres_.size()) {
                    fila.campos = std::move(leida.filas.front());
                    fila.rowid = rowid;
                }
            } catch (const ErrorEjecucion&) {
                // A view has no rowid: the row keeps the assigned values.
                if (enlace.errores) { enlace.errores->limpiar(); }
            }
        }
    }
    fila.originales = fila.campos;
    filas_.push_back(std::move(fila));
    // The saved row is appended, so after adding, the current row is the last one.
    posicion_ = filas_.size() - 1;
}

std::vector<QString> RecordsetOdbc::clavePrimaria(odbc::Enlace& enlace)
{
    // Looked up once per recordset. A failed lookup is cached as an empty key, which sends
    // modificar to the original-value match.
    if (!clave_) {
        QString esquema, tabla = tabla_;
        // For example, "[dbo].[Clientes]" gives schema "dbo" and table "Clientes", and
        // "srv.db.dbo.T" gives schema "dbo", the part just before the table.
        tabla.remove(u'[').remove(u']');
        const int punto = tabla.lastIndexOf(u'.');
        if (punto >= 0) {
            esquema = tabla.left(punto).section(u'.', -1);
            tabla = tabla.mid(punto + 1);
        }
        try {
            odbc::Sentencia s(enlace);
            clave_ = s.clavePrimaria(esquema, tabla);
        } catch (const ErrorEjecucion&) {
            clave_ = std::vector<QString>{};
        }
    }
    return *clave_;
}

namespace {

// A date-time read back as "yyyy-MM-dd HH:mm:ss[.fff]" goes to SQL Server with
// ISO 8601's "T": without it a datetime column reads the text by the session's
// DATEFORMAT, and a Spanish session (dmy) takes 2026-12-13 for the 12th of month 13.
QString textoOriginalParaServidor(const Campo& original, PlataformaDatos plataforma)
{
    QString texto = original.texto;
    // For example, "2026-12-13 10:00:00" is sent as "2026-12-13T10:00:00". The change needs at
    // least 19 characters and a space at index 10.
    if (plataforma == PlataformaDatos::SqlServer && original.esFechaHora() && texto.size() >= 19 && texto[10] == u' ') {
        texto[10] = u'T';
    }
    return texto;
}

}  // namespace

void RecordsetOdbc::modificar(odbc::Enlace& enlace)
{
    Fila& fila = filaActual();
    QStringList asignaciones;
    std::vector<odbc::ValorParametro> valores;
    for (const auto& [i, valor] : cambios_) {
        asignaciones << identificador(nombres_[static_cast<size_t>(i)], enlace) + QStringLiteral("=?");
        valores.push_back(odbc::parametroDesdeVariant(valor, enlace.unicode, enlace.plataforma));
    }

    // How the row is found again: SQLite's rowid; else the primary key; else every
    // original value, and on SQL Server only the first such row (UPDATE TOP (1)).
    QStringList condiciones;
    bool unaSola = false;
    bool filaIdentificada = true;
    if (fila.rowid) {
        condiciones << QStringLiteral("_ROWID_=?");
        // SET values are pushed before WHERE values, matching the order of the "?" marks in the
        // statement.
        valores.push_back(odbc::parametroEntero(*fila.rowid));
    } else {
        std::vector<int> columnas;
        if (enlace.plataforma == PlataformaDatos::SqlServer) {
            // A key column missing from the query's columns discards the whole key, because a
            // partial key could match several rows.
            for (const QString& c : clavePrimaria(enlace)) {
                const auto it = std::find_if(nombres_.begin(), nombres_.end(),
                                             [&](const QString& n) { return n.compare(c, Qt::CaseInsensitive) == 0; });
                if (it == nombres_.end()) {
                    columnas.clear();
                    break;
                }
                columnas.push_back(static_cast<int>(it - nombres_.begin()));
            }
        }
        if (columnas.empty()) {
            for (size_t i = 0; i < nombres_.size(); ++i) {
                // Long texts and binaries are left out of the match, because they cannot be
                // compared in a WHERE clause.
                if (comparable(tipos_[i])) { columnas.push_back(static_cast<int>(i)); }
            }
            // On SQL Server, TOP (1) limits the change to one of several identical rows. Elsewhere
            // every matching row is updated, and a zero count is not reported.
            unaSola = enlace.plataforma == PlataformaDatos::SqlServer;
            filaIdentificada = enlace.plataforma == PlataformaDatos::SqlServer;
        }
        if (columnas.empty()) {
            throw ErrorEjecucion(err::NoActualizable, QStringLiteral("No se puede identificar la fila a actualizar."),
                                 OrigenRecordset);
        }
        for (int i : columnas) {
            const Campo& original = fila.originales[static_cast<size_t>(i)];
            const QString col = identificador(nombres_[static_cast<size_t>(i)], enlace);
            // A null original is matched with IS NULL, because "=?" bound to NULL never matches a
            // row.
            if (original.nulo) {
                condiciones << col + QStringLiteral(" IS NULL");
            } else {
                condiciones << col + QStringLiteral("=?");
                valores.push_back(
                    odbc::parametroTexto(textoOriginalParaServidor(original, enlace.plataforma), enlace.unicode));
            }
        }
    }
    const QString sql = QStringLiteral("UPDATE ") + (unaSola ? QStringLiteral("TOP (1) ") : QString()) + tabla_ +
                        QStringLiteral(" SET ") + asignaciones.join(u',') + QStringLiteral(" WHERE ") +
                        condiciones.join(QStringLiteral(" AND "));
    odbc::Sentencia s(enlace);
    const long filas = s.ejecutar(sql, std::move(valores));
    // No row changed means the stored row no longer matches what was read. This raises the
    // row-not-found error whenever the row was found by rowid, by key, or on SQL Server.
    if (filas == 0 && (fila.rowid || filaIdentificada)) { throw errorDe(err::FilaNoEncontrada, OrigenRecordset); }
    // The originals now equal the saved values, so a later save on the same row matches what is
    // stored.
    fila.originales = fila.campos;
}

void RecordsetOdbc::cerrar()
{
    exigirAbierto();
    // Drops the rows and any pending edits but leaves the connection open; any further use of this
    // recordset raises the closed error.
    abierto_ = false;
    nueva_.reset();
    cambios_.clear();
    filas_.clear();
}
