#pragma once
// Data access in the manner of ADO, over the ODBC C API: a connection with its
// error list, recordsets with BOF/EOF and fields by name, and commands of the
// stored-procedure kind with typed input parameters. ODBC headers stay in the
// .cpp files of this folder.
#include "platform/error_ejecucion.h"
#include "platform/fecha_hora.h"
#include "platform/moneda.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

enum class PlataformaDatos { SqlServer, Sqlite, Oracle, Odbc };

// Cursor and lock types as the suite passes them.
namespace cursor {
constexpr int SoloAdelante = 0, Dinamico = 2;
}
namespace bloqueo {
constexpr int SoloLectura = 1, Optimista = 3;
}
constexpr int NivelLecturaNoConfirmada = 256;  // isolation level "read uncommitted"

// One diagnostic record of a failed call.
struct ErrorConexion {
    long numeroNativo = 0;
    QString descripcion;
    QString estadoSql;
};

// SQL Server's native numbers of the constraint failures the suite reacts to; the
// embedded database reports its own constraint failures with them too.
constexpr long NativoClaveDuplicada = 2627;  // duplicate key (UNIQUE, PRIMARY KEY)
constexpr long NativoReferencia = 547;       // reference (FOREIGN KEY, CHECK on SQL Server)

// The connection's error list: filled after a failing statement, one entry per
// diagnostic record, readable by index from 0, cleared by the caller. Each
// statement operation starts by clearing it (as ODBC does with a handle's
// diagnostics), so errors left by one statement never count against the next.
class ListaErrores {
public:
    int cantidad() const { return static_cast<int>(errores_.size()); }
    const ErrorConexion& item(int indice) const;  // raises 5 when out of range
    void limpiar() { errores_.clear(); }
    void agregar(ErrorConexion e) { errores_.push_back(std::move(e)); }

private:
    std::vector<ErrorConexion> errores_;
};

// One field of the current row. Values are carried as text in an invariant form
// (numbers with '.', date-times "yyyy-MM-dd HH:mm:ss[.fff]"), null apart.
struct Campo {
    QString nombre;
    bool nulo = true;
    QString texto;
    int tipoSql = 0;  // the ODBC SQL type of the column

    QString aTexto() const { return nulo ? QString() : texto; }
    // The column's kind, from its SQL type: numbers (Booleans included), date-times.
    bool esNumerico() const;
    bool esFechaHora() const;
    // Raises 94 (invalid use of null) when null, 13 when not a number.
    Moneda aMoneda() const;
    // Raises 94 when null, 13 when not a date-time.
    FechaHora aFechaHora() const;
};

// Earlier names of numbers in platform/numeros_error.h.
constexpr int ErrorUsoNulo = err::UsoNulo;
constexpr int ErrorSinRegistroActual = err::SinRegistroActual;
constexpr int ErrorNoActualizable = err::NoActualizable;
constexpr int ErrorObjetoAbierto = err::ObjetoAbierto;
constexpr int ErrorFilaNoEncontrada = err::FilaNoEncontrada;

class Conexion;

class Recordset {
public:
    virtual ~Recordset() = default;
    virtual bool bof() const = 0;  // beginning-of-file mark: no row
    virtual bool eof() const = 0;  // past the last row
    virtual void moverSiguiente() = 0;
    virtual void moverPrimero() = 0;
    // Field of the current row by name, letter case ignored. Raises 3265 when
    // there is no such column, 3021 when there is no current row.
    virtual const Campo& campo(const QString& nombre) const = 0;
    virtual std::vector<QString> nombresCampos() const = 0;
    // Updating recordsets (cursor 2, lock 3): start a new row, change fields of the
    // new or current row, then save. Read-only recordsets raise 3251.
    virtual void agregarNuevo() = 0;
    virtual void asignar(const QString& nombre, const QVariant& valor) = 0;
    virtual void actualizar() = 0;
    virtual void cerrar() = 0;
    virtual bool abierto() const = 0;
};

enum class TipoParametro { TextoVariable, Moneda };

struct Parametro {
    QString nombre;  // "@Fecha"
    TipoParametro tipo;
    int tamanio = 0;
    // Text: any value, as its text. Currency: a Moneda; a whole number counts as
    // so many units, a double is rounded to four decimals and a text is read as
    // an invariant decimal; anything else raises 13. Null: NULL.
    QVariant valor;
};

class Conexion {
public:
    Conexion();
    ~Conexion();
    Conexion(const Conexion&) = delete;
    Conexion& operator=(const Conexion&) = delete;

    // Opens from an ODBC connection string (SQLDriverConnect). On failure the
    // error list holds the driver's records and ErrorEjecucion is raised.
    void abrir(const QString& cadenaOdbc, PlataformaDatos plataforma);
    void cerrar();
    bool abierta() const;
    PlataformaDatos plataforma() const;

    QString baseDatosPredeterminada() const;
    void establecerBaseDatosPredeterminada(const QString& base);
    // Command time-out in seconds (0: no limit), kept across close and open. On
    // SQLite it is the busy time-out, changed on the open connection (inside a
    // transaction too).
    int tiempoEsperaComando() const;
    void establecerTiempoEsperaComando(int segundos);
    int nivelAislamiento() const;
    void establecerNivelAislamiento(int nivel);

    ListaErrores& errores();

    // Statement texts reach the driver through this hook (the embedded database
    // translates the suite's SQL Server idioms); identity when unset.
    void establecerTraductor(std::function<QString(const QString&)> traductor);

    // Runs a statement or a batch of statements separated by line breaks. A
    // failure leaves its records in the error list and raises ErrorEjecucion
    // (ErrorProveedor, the first record's description). On SQLite each line runs
    // as one statement and the batch stops at the first failing one; a
    // transaction that it opened stays open for the caller's ROLLBACK.
    // Returns the rows affected (-1 when the driver does not tell).
    long ejecutar(const QString& sql);
    // A recordset of the query's rows; only the first `maxRegistros` are read
    // when it is not 0 (ADO's MaxRecords).
    std::unique_ptr<Recordset> abrirRecordset(const QString& sql, int tipoCursor, int tipoBloqueo,
                                              long maxRegistros = 0);
    // Runs a stored procedure with input parameters, as "{CALL nombre(?,...)}"
    // through the translator, parameters bound by position. On SQL Server the
    // call is "{? = CALL ...}" and the procedure's return status is returned;
    // other platforms have none and return 0.
    int ejecutarProcedimiento(const QString& nombre, const std::vector<Parametro>& parametros);

    // True when a transaction is open on the connection (the caller's BEGIN not yet
    // closed). Asked of the database: @@TRANCOUNT on SQL Server; on SQLite a BEGIN
    // that is refused inside a transaction (and rolled back at once when it is
    // not). Other providers answer false. The error list is left as it was.
    bool transaccionAbierta();

    // Any operation on a closed connection raises 3704.
    void exigirAbierta() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A command of the stored-procedure kind on a connection.
class Comando {
public:
    explicit Comando(Conexion& conexion, QString texto) : conexion_(conexion), texto_(std::move(texto)) {}
    void agregarParametro(Parametro p) { parametros_.push_back(std::move(p)); }
    const std::vector<Parametro>& parametros() const { return parametros_; }
    const QString& texto() const { return texto_; }
    // The procedure's return status (0 where the platform has none).
    int ejecutar() { return conexion_.ejecutarProcedimiento(texto_, parametros_); }

private:
    Conexion& conexion_;
    QString texto_;
    std::vector<Parametro> parametros_;
};
