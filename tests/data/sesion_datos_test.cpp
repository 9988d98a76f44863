// The data session on the real embedded database through the SQLite ODBC driver,
// and the connection strings and literals it writes for the servers.
#include "data/cSesionDatos.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "errores_prueba.h"

#include <gtest/gtest.h>
#include "sesion_embebida_prueba.h"

namespace {

// Fixture on the embedded session from SesionEmbebidaPrueba, which provides sesion and the
// temporary folder dir used below.
class SesionDatosTest : public SesionEmbebidaPrueba {
protected:
    // Runs a statement and discards the affected-row count the session writes into filas.
    void ejecutar(const QString& sql)
    {
        long filas = 0;
        sesion.Ejecutar(sql, filas);
    }

    // Counts rows by walking the recordset from its first row until eof; an empty result gives 0.
    int contar(const QString& sql)
    {
        auto rs = sesion.AbrirRecordset(sql, nullptr, 0, 1);
        int n = 0;
        for (; !rs->eof(); rs->moverSiguiente()) { ++n; }
        return n;
    }
};

// ---- opening ----------------------------------------------------------------

TEST_F(SesionDatosTest, ElArchivoNuevoTieneElEsquemaYAlReabrirloConservaSusFilas)
{
    // The fixture's connection has already created the default cotizaciones.sqlite in dir, and it
    // reports SQLite as provider and cotizaciones as default database.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("cotizaciones.sqlite"))));
    EXPECT_EQ(sesion.Proveedor(), QStringLiteral("SQLite"));
    EXPECT_EQ(sesion.conexion().baseDatosPredeterminada(), QStringLiteral("cotizaciones"));
    // Every table and view of the schema, the mixed-case view included, must answer a SELECT with
    // error number 0. The object's name is printed on failure.
    for (const char* objeto : {"TA_COTIZACION", "TA_USUARIOS", "TA_CONFIGURACION", "TA_TAREAS", "TA_MENU",
                               "Control_Acceso", "AUX_ERR", "V_MV_CPTEACCIONES", "v_ta_unidadNegocio"}) {
        EXPECT_EQ(numeroDeError([&] { contar(QStringLiteral("SELECT * FROM ") + objeto); }), 0) << objeto;
    }
    // A row written before closing shows that the reconnection opens the same file rather than a
    // new one. After cerrar the session reports not connected, and Conectar with the fixture's
    // arguments finds the row again.
    ejecutar(QStringLiteral("INSERT INTO TA_MENU (Clave, Proceso, Nombre) VALUES ('1', 'x', 'y')"));
    sesion.conexion().cerrar();
    EXPECT_FALSE(sesion.Conectado());
    sesion.Conectar(false, 3, QString(), true, true);
    ASSERT_TRUE(sesion.Conectado());
    EXPECT_EQ(contar(QStringLiteral("SELECT * FROM TA_MENU")), 1);
}

TEST(SesionDatos, CadaBaseEsUnArchivoConSuNombreJuntoAlPrograma)
{
    QTemporaryDir dir;
    cSesionDatos principal(dir.path() + u'/');
    // An empty BaseDatos falls back to cotizaciones.sqlite in the folder given at construction,
    // which is passed with its trailing slash.
    principal.Conectar(false, 3, QString(), true, true);  // empty BaseDatos
    EXPECT_TRUE(principal.Conectado());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("cotizaciones.sqlite"))));

    cSesionDatos estadisticas(dir.path() + u'/');
    // The file is named after BaseDatos itself, so this second session on the same folder gets its
    // own RI_RERIROZAZORI.sqlite next to the first.
    estadisticas.BaseDatos = estadisticas.Usuario = estadisticas.Password = QStringLiteral("RI_RERIROZAZORI");
    estadisticas.Conectar(false, 3, QString(), true, false);
    EXPECT_TRUE(estadisticas.Conectado());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("RI_RERIROZAZORI.sqlite"))));
}

// Database names ignore letter case: "empresa" is the existing EMPRESA.sqlite, and
// no second database differing only in case can be made beside it.
TEST(SesionDatos, ElNombreDeLaBaseNoDistingueMayusculas)
{
    QTemporaryDir dir;
    cSesionDatos creada(dir.path() + u'/');
    creada.BaseDatos = QStringLiteral("EMPRESA");
    // crearBaseEmbebida makes the file and leaves the session connected.
    creada.crearBaseEmbebida();
    ASSERT_TRUE(creada.Conectado());

    cSesionDatos otra(dir.path() + u'/');
    otra.BaseDatos = QStringLiteral("empresa");
    // The lower-case name resolves to the existing file's path as spelled on disk, and connecting
    // opens that file.
    EXPECT_EQ(otra.archivoBaseEmbebida(), dir.filePath(QStringLiteral("EMPRESA.sqlite")));
    otra.Conectar(false, 3, QString(), true, true);
    EXPECT_TRUE(otra.Conectado());
    cSesionDatos segunda(dir.path() + u'/');
    segunda.BaseDatos = QStringLiteral("Empresa");
    // Creating under a third spelling throws ErrorEjecucion instead of making another file, so
    // only EMPRESA.sqlite is listed.
    EXPECT_THROW(segunda.crearBaseEmbebida(), ErrorEjecucion);
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.sqlite")}, QDir::Files),
              QStringList{QStringLiteral("EMPRESA.sqlite")});
}

TEST(SesionDatos, UnaConexionRechazadaDejaLaSesionCerradaConLosErroresEnLaLista)
{
    QTemporaryDir dir;
    // Three connections that must fail: a folder that does not exist, a server with a driver name
    // that is not installed, and a database name holding a relative path.
    struct Caso {
        const char* nombre;
        QString carpeta, servidor, base, driver;
    } casos[] = {
        {"carpeta_inexistente", dir.filePath(QStringLiteral("no/existe/")), "", "cotizaciones", "FreeTDS"},
        {"driver_inexistente", dir.path() + u'/', "127.0.0.1", "BASE", "Driver Que No Existe"},
        {"nombre_de_base_con_ruta", dir.path() + u'/', "", "../otra", "FreeTDS"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        cSesionDatos s(c.carpeta);
        s.Servidor = c.servidor;
        s.BaseDatos = s.Usuario = s.Password = c.base;
        s.DriverSqlServer = c.driver;
        // Conectar reports the failure through the connection's error list, not by throwing. The
        // session stays closed, and the first error carries a description.
        EXPECT_NO_THROW(s.Conectar(false, 3, QString(), true, true));
        EXPECT_FALSE(s.Conectado());
        ASSERT_GE(s.conexion().errores().cantidad(), 1);
        EXPECT_FALSE(s.conexion().errores().item(0).descripcion.isEmpty());
    }
    // The name with a path also left no file called otra.sqlite in the folder.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("otra.sqlite"))));
}

TEST(SesionDatos, SinConectarTodaOperacionDaObjetoCerrado)
{
    // A session that was never connected: each call, closing included, raises ObjetoCerrado.
    cSesionDatos s;
    long filas = 0;
    EXPECT_EQ(numeroDeError([&] { s.Ejecutar(QStringLiteral("SELECT 1"), filas); }), err::ObjetoCerrado);
    EXPECT_EQ(numeroDeError([&] { s.AbrirRecordset(QStringLiteral("SELECT 1"), nullptr, 0, 1); }), err::ObjetoCerrado);
    EXPECT_EQ(numeroDeError([&] { s.conexion().cerrar(); }), err::ObjetoCerrado);
    EXPECT_EQ(numeroDeError([&] { s.conexion().establecerBaseDatosPredeterminada(QStringLiteral("x")); }),
              err::ObjetoCerrado);
    EXPECT_EQ(numeroDeError([&] { Comando(s.conexion(), QStringLiteral("sp_grabarCotizacion")).ejecutar(); }),
              err::ObjetoCerrado);
}

// ---- the rate recording's statements ------------------------------------------

std::vector<Parametro> parametrosCotizacion(const QVariant& fecha, Moneda dolar, Moneda euro, Moneda real)
{
    // The five parameters of sp_grabarCotizacion, in order. The date goes as a QVariant so a test
    // can pass either a FechaHora or plain text. @Moneda5 always gets a default-constructed
    // Moneda.
    return {
        {QStringLiteral("@Fecha"), TipoParametro::TextoVariable, 250, fecha},
        {QStringLiteral("@Moneda2"), TipoParametro::Moneda, 250, QVariant::fromValue(dolar)},
        {QStringLiteral("@Moneda3"), TipoParametro::Moneda, 250, QVariant::fromValue(euro)},
        {QStringLiteral("@Moneda4"), TipoParametro::Moneda, 150, QVariant::fromValue(real)},
        {QStringLiteral("@Moneda5"), TipoParametro::Moneda, 250, QVariant::fromValue(Moneda())},
    };
}

TEST_F(SesionDatosTest, ElProcedimientoGrabaLaFilaConLosImportesExactos)
{
    // Amounts parsed from invariant text. The third has the digits of the largest signed 64-bit
    // integer with four decimals, so it reads back equal only if no digit is lost through the
    // procedure and the column.
    const Moneda dolar = *Moneda::desdeTextoInvariante(QStringLiteral("1060.5"));
    const Moneda euro = *Moneda::desdeTextoInvariante(QStringLiteral("1234.5679"));
    const Moneda real = *Moneda::desdeTextoInvariante(QStringLiteral("922337203685477.5807"));  // the largest amount
    const FechaHora fecha = FechaHora::desde(QDateTime(QDate(2026, 12, 8), QTime(14, 5, 33)));
    Comando cmd(sesion.conexion(), QStringLiteral("sp_grabarCotizacion"));
    // Parameters are added in the order built, then the procedure runs; an empty error list
    // afterwards shows no provider messages were raised.
    for (auto& p : parametrosCotizacion(QVariant::fromValue(fecha), dolar, euro, real)) { cmd.agregarParametro(p); }
    cmd.ejecutar();
    EXPECT_EQ(sesion.conexion().errores().cantidad(), 0);

    // The filter and ordering are written in SQL Server's dialect (CONVERT with style 103) and run
    // as given on the embedded database, where they still select the new row.
    auto rs = sesion.AbrirRecordset(QStringLiteral("SELECT * FROM TA_COTIZACION WHERE CONVERT(VARCHAR(10), FECHA_HORA, "
                                                   "103)= '08/12/2026'  order by id desc "),
                                    nullptr, 0, 1);
    ASSERT_FALSE(rs->bof());
    // Column names match in any letter case, as moneda3 and moneda4 show. The default Moneda reads
    // back as a default Moneda, not as null.
    EXPECT_EQ(rs->campo(QStringLiteral("Moneda2")).aMoneda(), dolar);
    EXPECT_EQ(rs->campo(QStringLiteral("moneda3")).aMoneda(), euro);
    EXPECT_EQ(rs->campo(QStringLiteral("moneda4")).aMoneda(), real);
    EXPECT_EQ(rs->campo(QStringLiteral("Moneda5")).aMoneda(), Moneda());
    // The date is stored as text with a space between date and time and no fraction, and it
    // converts back to the same FechaHora. The verification stamp stays null until it is set
    // below.
    EXPECT_EQ(rs->campo(QStringLiteral("FECHA_HORA")).texto, QStringLiteral("2026-12-08 14:05:33"));
    EXPECT_EQ(rs->campo(QStringLiteral("FECHA_HORA")).aFechaHora(), fecha);
    EXPECT_TRUE(rs->campo(QStringLiteral("FH_VERIFICACION")).nulo);

    // The stamp of an unchanged row, with the session's literals.
    const FechaHora sello = FechaHora::desde(QDateTime(QDate(2026, 12, 8), QTime(15, 0, 1)));
    // The quote delimiter gives a quoted date literal, and the @ delimiter turns the id Campo into
    // a bare number. The UPDATE must touch exactly one row.
    long filas = 0;
    sesion.Ejecutar(QStringLiteral("UPDATE TA_COTIZACION SET FH_VERIFICACION=") +
                        sesion.FormatoSQL(sello.aQDateTime(), QStringLiteral("'")) + QStringLiteral(" WHERE ID=") +
                        sesion.FormatoSQL(QVariant::fromValue(rs->campo(QStringLiteral("id"))), QStringLiteral("@")),
                    filas);
    EXPECT_EQ(filas, 1);
    // The table holds only this row, so the first row of an unfiltered read is the stamped one.
    auto sellada = sesion.AbrirRecordset(QStringLiteral("SELECT * FROM TA_COTIZACION"), nullptr, 0, 1);
    EXPECT_EQ(sellada->campo(QStringLiteral("FH_VERIFICACION")).aFechaHora(), sello);
}

TEST_F(SesionDatosTest, UnaFechaQueNoSeEntiendeHaceFallarAlProcedimiento)
{
    Comando cmd(sesion.conexion(), QStringLiteral("sp_grabarCotizacion"));
    // Text that is not a date makes the procedure fail with ErrorProveedor, leaves at least one
    // error in the list and inserts nothing.
    for (auto& p : parametrosCotizacion(QStringLiteral("mañana"), Moneda(), Moneda(), Moneda())) {
        cmd.agregarParametro(p);
    }
    EXPECT_EQ(numeroDeError([&] { cmd.ejecutar(); }), err::ErrorProveedor);
    EXPECT_GE(sesion.conexion().errores().cantidad(), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT * FROM TA_COTIZACION")), 0);
}

// ---- the configuration writer's updating recordset ---------------------------

TEST_F(SesionDatosTest, ElRecordsetActualizableAgregaYModificaSoloLaPrimeraFilaDeLaClave)
{
    // Reads the TIMEOUT key with a SQL Server lock hint. Opened on the session's connection with a
    // dynamic cursor and optimistic locking, the recordset can add and change rows. With no row
    // yet, bof is true.
    const QString consulta = QStringLiteral("SELECT * FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'TIMEOUT'");
    auto rs = sesion.AbrirRecordset(consulta, &sesion.conexion(), cursor::Dinamico, bloqueo::Optimista);
    ASSERT_TRUE(rs->bof());
    // agregarNuevo starts a row, asignar sets columns by name with text or bool values, and
    // actualizar writes it.
    rs->agregarNuevo();
    rs->asignar(QStringLiteral("Grupo"), QStringLiteral("BaseDeDatos"));
    rs->asignar(QStringLiteral("Clave"), QStringLiteral("TIMEOUT"));
    rs->asignar(QStringLiteral("Valor"), QStringLiteral("0"));
    rs->asignar(QStringLiteral("PoliticaNegocio"), false);
    rs->actualizar();
    // CerrarRecordset closes the recordset and sets the caller's pointer to null.
    sesion.CerrarRecordset(rs);
    EXPECT_EQ(rs, nullptr);
    // A second row is inserted directly, with the key in another letter case and a ValorAux value,
    // so the checks below can show the update does not reach it.
    ejecutar(
        QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, ValorAux) VALUES ('TimeOut', 'segunda', 'aux')"));

    rs = sesion.AbrirRecordset(consulta, &sesion.conexion(), cursor::Dinamico, bloqueo::Optimista);
    ASSERT_FALSE(rs->bof());
    // Reopened, the recordset has a row. The change goes to its first row and is visible in the
    // open recordset right after actualizar.
    rs->moverPrimero();
    rs->asignar(QStringLiteral("VALOR"), QStringLiteral("45"));
    rs->asignar(QStringLiteral("PoliticaNegocio"), true);
    rs->actualizar();
    EXPECT_EQ(rs->campo(QStringLiteral("valor")).texto, QStringLiteral("45"));

    // Read back in insertion order, the first row has the new value, true stored as "1", the group
    // from the insertion, and ValorAux still null because it was never assigned.
    auto leido = sesion.AbrirRecordset(QStringLiteral("SELECT * FROM TA_CONFIGURACION ORDER BY rowid"), nullptr, 0, 1);
    EXPECT_EQ(leido->campo(QStringLiteral("VALOR")).texto, QStringLiteral("45"));
    EXPECT_EQ(leido->campo(QStringLiteral("PoliticaNegocio")).texto, QStringLiteral("1"));
    EXPECT_EQ(leido->campo(QStringLiteral("Grupo")).texto, QStringLiteral("BaseDeDatos"));
    EXPECT_TRUE(leido->campo(QStringLiteral("ValorAux")).nulo);
    leido->moverSiguiente();
    EXPECT_EQ(leido->campo(QStringLiteral("VALOR")).texto, QStringLiteral("segunda")) << "the second row is untouched";
    EXPECT_EQ(leido->campo(QStringLiteral("ValorAux")).texto, QStringLiteral("aux"));
}

TEST_F(SesionDatosTest, LaTablaDeErroresRecibeUnaFilaNuevaConTextosLargosYApostrofos)
{
    // Text with carriage returns, a doubled apostrophe and 500 extra characters, to be stored in
    // the SQL column.
    const QString lote =
        QStringLiteral("BEGIN TRANSACTION \r\r\rINSERT INTO X VALUES ('it''s')\r") + QString(500, u'x');
    // top 1 and with(nolock) are SQL Server syntax that this query runs with on the embedded
    // database; the cursor and locking arguments let it add a row.
    auto rs = sesion.AbrirRecordset(QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) "), nullptr,
                                    cursor::Dinamico, bloqueo::Optimista);
    rs->agregarNuevo();
    rs->asignar(QStringLiteral("Proceso"), QStringLiteral("CotizacionAuto"));
    rs->asignar(QStringLiteral("fecha"), QStringLiteral("08/12/26 14:05"));
    // An int goes into Error and reads back as the text "2627".
    rs->asignar(QStringLiteral("Error"), 2627);
    rs->asignar(QStringLiteral("Descripcion"), QStringLiteral("Violación de clave 'PK'"));
    rs->asignar(QStringLiteral("SQL"), lote);
    rs->actualizar();
    sesion.CerrarRecordset(rs);

    auto leido = sesion.AbrirRecordset(QStringLiteral("SELECT * FROM AUX_ERR"), nullptr, 0, 1);
    ASSERT_FALSE(leido->bof());
    EXPECT_EQ(leido->campo(QStringLiteral("Error")).texto, QStringLiteral("2627"));
    EXPECT_EQ(leido->campo(QStringLiteral("Descripcion")).texto, QStringLiteral("Violación de clave 'PK'"));
    // The long text comes back unchanged, carriage returns and apostrophes included; PC was never
    // assigned and stays null.
    EXPECT_EQ(leido->campo(QStringLiteral("SQL")).texto, lote);
    EXPECT_TRUE(leido->campo(QStringLiteral("PC")).nulo);
}

// ---- batches ------------------------------------------------------------------

TEST_F(SesionDatosTest, UnLoteFallidoDejaSusErroresYElRollbackDeshaceSuPrimeraSentencia)
{
    // Row 7 exists before the batch, so the batch's own INSERT of id 7 hits the unique key.
    ejecutar(QStringLiteral("INSERT INTO TA_COTIZACION (id, FECHA_HORA) VALUES (7, '2026-12-08 10:00:00')"));
    const QString cr = QStringLiteral("\r");
    // The statements are separated by carriage returns. The batch opens a transaction, inserts
    // into Control_Acceso, then repeats id 7; the TA_MENU insert after it is never applied.
    const QString lote =
        QStringLiteral("BEGIN TRANSACTION ") + cr + cr + cr +
        QStringLiteral("INSERT INTO Control_Acceso (Maquina,Usuario) VALUES ('PC1','ADMIN')") + cr +
        QStringLiteral("INSERT INTO TA_COTIZACION (id, FECHA_HORA) VALUES (7, '2026-12-08 11:00:00')") + cr +
        QStringLiteral("INSERT INTO TA_MENU (Clave) VALUES ('no llega')") + cr;
    long filas = 0;
    // The failure raises ErrorProveedor and fills the list with a nonzero native number and a
    // message naming UNIQUE.
    EXPECT_EQ(numeroDeError([&] { sesion.Ejecutar(lote, filas); }), err::ErrorProveedor);
    ListaErrores& errores = sesion.conexion().errores();
    ASSERT_GE(errores.cantidad(), 1);
    EXPECT_NE(errores.item(0).numeroNativo, 0);
    EXPECT_TRUE(errores.item(0).descripcion.contains(QStringLiteral("UNIQUE"), Qt::CaseInsensitive))
        << errores.item(0).descripcion.toStdString();
    // The list is cleared so the later zero-error check sees only the good batch. The failed batch
    // left its transaction open, and ROLLBACK removes the Control_Acceso row inserted before the
    // failure.
    errores.limpiar();
    sesion.Ejecutar(QStringLiteral("ROLLBACK TRANSACTION"), filas);
    EXPECT_EQ(contar(QStringLiteral("SELECT * FROM Control_Acceso")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT * FROM TA_MENU")), 0);

    // The same batch without the duplicate commits both rows.
    QString bueno = lote;
    // Only the TA_COTIZACION statement contains "VALUES (7,", so changing it to 8 removes the
    // duplicate and nothing else. The batch then runs without errors, and COMMIT keeps one row in
    // each table.
    bueno.replace(QStringLiteral("VALUES (7,"), QStringLiteral("VALUES (8,"));
    sesion.Ejecutar(bueno, filas);
    EXPECT_EQ(errores.cantidad(), 0);
    sesion.Ejecutar(QStringLiteral("COMMIT TRANSACTION"), filas);
    EXPECT_EQ(contar(QStringLiteral("SELECT * FROM Control_Acceso")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT * FROM TA_MENU")), 1);
}

TEST_F(SesionDatosTest, LaAuditoriaSeEscribeAtravesDeLaVista)
{
    long filas = 0;
    // The INSERT names the view, not a table, and the row becomes readable through that view; the
    // message text goes into the SYSTEMUSER column.
    sesion.Ejecutar(
        QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES (TC,IdComprobante,IdComplemento,Tipo_accion,FECHAHORA,"
                       "Usuario,PC,SYSTEMUSER,Proceso,ProcesoLote,Cuenta) VALUES ('    ','',0,'A',"
                       "'8/12/2026 14:05:33','admin','PC1','Intento de inicio de sesion fallido',"
                       "'CotizacionAuto ','','')"),
        filas);
    EXPECT_EQ(sesion.conexion().errores().cantidad(), 0);
    auto rs = sesion.AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_CPTEACCIONES"), nullptr, 0, 1);
    ASSERT_FALSE(rs->bof());
    EXPECT_EQ(rs->campo(QStringLiteral("SYSTEMUSER")).texto, QStringLiteral("Intento de inicio de sesion fallido"));
    // The four-space TC comes back with all its spaces, not trimmed.
    EXPECT_EQ(rs->campo(QStringLiteral("TC")).texto, QStringLiteral("    "));
}

// ---- time-out -------------------------------------------------------------------

TEST_F(SesionDatosTest, UnaEscrituraBloqueadaTerminaConErrorAlVencerElTiempoDeEspera)
{
    // A second session opens the same file, so two connections compete for the database's write
    // lock.
    cSesionDatos otra(dir.path() + u'/');
    otra.BaseDatos = QStringLiteral("cotizaciones");
    otra.Conectar(false, 3, QString(), true, true);
    ASSERT_TRUE(otra.Conectado());
    // A command time-out of 1, read back as set, bounds how long the second session waits for the
    // lock.
    otra.conexion().establecerTiempoEsperaComando(1);
    EXPECT_EQ(otra.conexion().tiempoEsperaComando(), 1);

    // The fixture's session opens a transaction and writes, holding the lock until the ROLLBACK
    // below.
    ejecutar(QStringLiteral("BEGIN TRANSACTION"));
    ejecutar(QStringLiteral("INSERT INTO TA_MENU (Clave) VALUES ('bloquea')"));
    long filas = 0;
    // Once the time-out expires, the blocked insert ends with ErrorProveedor and a message
    // containing "locked".
    EXPECT_EQ(
        numeroDeError([&] { otra.Ejecutar(QStringLiteral("INSERT INTO TA_MENU (Clave) VALUES ('espera')"), filas); }),
        err::ErrorProveedor);
    ASSERT_GE(otra.conexion().errores().cantidad(), 1);
    EXPECT_TRUE(otra.conexion().errores().item(0).descripcion.contains(QStringLiteral("locked")))
        << otra.conexion().errores().item(0).descripcion.toStdString();
    // After the lock is released, the same kind of insert succeeds and affects one row.
    ejecutar(QStringLiteral("ROLLBACK TRANSACTION"));
    otra.Ejecutar(QStringLiteral("INSERT INTO TA_MENU (Clave) VALUES ('ahora si')"), filas);
    EXPECT_EQ(filas, 1);
}

// ---- lookups and literals ---------------------------------------------------------

TEST_F(SesionDatosTest, BuscarRegistroEncuentraLaUnidadPorSuCodigo)
{
    // The code keeps its leading spaces, and the doubled apostrophe is stored as a single one.
    ejecutar(
        QStringLiteral("INSERT INTO TA_UNIDADNEGOCIO (codigo, razon_social, Cuit, PDV) VALUES "
                       "('   1', 'O''Brien S.A.', '30-1', '0002')"));
    std::unique_ptr<Recordset> rs;
    // The search goes through the view and matches the padded code exactly; rs then holds the
    // found row.
    EXPECT_TRUE(sesion.BuscarRegistro(QStringLiteral("v_ta_unidadNegocio"), QStringLiteral("   1"),
                                      QStringLiteral("codigo"), rs, 8, QString(), true));
    EXPECT_EQ(rs->campo(QStringLiteral("razon_social")).texto, QStringLiteral("O'Brien S.A."));
    EXPECT_EQ(rs->campo(QStringLiteral("pdv")).texto, QStringLiteral("0002"));
    // A value with quotes and an OR clause is compared as a literal, so no row matches and
    // BuscarRegistro returns false.
    EXPECT_FALSE(sesion.BuscarRegistro(QStringLiteral("v_ta_unidadNegocio"), QStringLiteral("' OR '1'='1"),
                                       QStringLiteral("codigo"), rs, 8, QString(), true));
    // A table or field argument that is more than a name, such as one carrying a second statement
    // or an expression with a comment, is refused with ArgumentoInvalido.
    EXPECT_EQ(numeroDeError([&] {
                  sesion.BuscarRegistro(QStringLiteral("v_ta_unidadNegocio; DROP TABLE TA_USUARIOS"),
                                        QStringLiteral("1"), QStringLiteral("codigo"), rs, 8, QString(), true);
              }),
              err::ArgumentoInvalido);
    EXPECT_EQ(numeroDeError([&] {
                  sesion.BuscarRegistro(QStringLiteral("v_ta_unidadNegocio"), QStringLiteral("1"),
                                        QStringLiteral("codigo = codigo --"), rs, 8, QString(), true);
              }),
              err::ArgumentoInvalido);
}

TEST_F(SesionDatosTest, FormatoSqlEscribeLiteralesQueNoCambianLaSentencia)
{
    const QString comilla = QStringLiteral("'");
    // With the apostrophe delimiter, apostrophes inside text are doubled and empty text still
    // gives ''. A null QVariant gives unquoted Null, date-times drop their milliseconds (870
    // here), numbers are written bare with a dot, and true becomes 1.
    EXPECT_EQ(sesion.FormatoSQL(QStringLiteral("O'Brien"), comilla), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(sesion.FormatoSQL(QStringLiteral(""), comilla), QStringLiteral("''"));
    EXPECT_EQ(sesion.FormatoSQL(QVariant(), comilla), QStringLiteral("Null"));
    EXPECT_EQ(sesion.FormatoSQL(QDateTime(QDate(2026, 12, 8), QTime(14, 5, 33, 870)), comilla),
              QStringLiteral("'2026-12-08 14:05:33'"));
    EXPECT_EQ(sesion.FormatoSQL(QVariant::fromValue(FechaHora::desde(QDateTime(QDate(2026, 12, 8), QTime(14, 5, 33)))),
                                comilla),
              QStringLiteral("'2026-12-08 14:05:33'"));
    EXPECT_EQ(sesion.FormatoSQL(1060.5, comilla), QStringLiteral("1060.5"));
    EXPECT_EQ(sesion.FormatoSQL(42, comilla), QStringLiteral("42"));
    EXPECT_EQ(sesion.FormatoSQL(true, comilla), QStringLiteral("1"));

    // The literal goes into a statement and comes back unchanged.
    const QString raro = QStringLiteral("O'Brien'); DROP TABLE TA_USUARIOS; --");
    // Text that would close the literal and add statements is stored, and found again through the
    // same literal, coming back equal.
    ejecutar(QStringLiteral("INSERT INTO TA_USUARIOS (Nombre) VALUES (") + sesion.FormatoSQL(raro, comilla) + u')');
    auto rs = sesion.AbrirRecordset(
        QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = ") + sesion.FormatoSQL(raro, comilla),
        nullptr, 0, 1);
    ASSERT_FALSE(rs->bof());
    EXPECT_EQ(rs->campo(QStringLiteral("nombre")).texto, raro);

    const QString arroba = QStringLiteral("@");
    // With the @ delimiter the value must be an integer; text is trimmed and loses leading zeros,
    // so " 0012 " gives 12.
    EXPECT_EQ(sesion.FormatoSQL(QStringLiteral("5"), arroba), QStringLiteral("5"));
    EXPECT_EQ(sesion.FormatoSQL(QStringLiteral(" 0012 "), arroba), QStringLiteral("12"));
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so its digits come back exact only
    // if the value never passes through a double.
    EXPECT_EQ(sesion.FormatoSQL(qint64(9007199254740993), arroba), QStringLiteral("9007199254740993"));
    Campo id;
    id.nombre = QStringLiteral("id");
    id.nulo = false;
    id.texto = QStringLiteral("77");
    // A Campo that is not null counts as its text.
    EXPECT_EQ(sesion.FormatoSQL(QVariant::fromValue(id), arroba), QStringLiteral("77"));
    // Clauses, decimals, empty text, hexadecimal and exponent forms all fail with
    // TiposNoCoinciden, and so does a null Campo below.
    for (const QString& malo :
         {QStringLiteral("5 OR 1=1"), QStringLiteral("5; DELETE FROM TA_COTIZACION"), QStringLiteral("5.5"),
          QStringLiteral(""), QStringLiteral("0x1F"), QStringLiteral("1e3")}) {
        EXPECT_EQ(numeroDeError([&] { sesion.FormatoSQL(malo, arroba); }), err::TiposNoCoinciden) << malo.toStdString();
    }
    id.nulo = true;
    EXPECT_EQ(numeroDeError([&] { sesion.FormatoSQL(QVariant::fromValue(id), arroba); }), err::TiposNoCoinciden);
}

TEST(SesionDatos, LasFechasParaSqlServerVanEnIso8601)
{
    // Closed, with a server: the literals of SQL Server.
    cSesionDatos s;
    // Setting a server, without connecting, switches the provider to SQLOLEDB. Date literals then
    // take the ISO 8601 form with a T between date and time, while text quoting stays the same.
    s.Servidor = QStringLiteral("servidor");
    EXPECT_EQ(s.Proveedor(), QStringLiteral("SQLOLEDB"));
    EXPECT_EQ(s.FormatoSQL(QDateTime(QDate(2026, 12, 8), QTime(14, 5, 33)), QStringLiteral("'")),
              QStringLiteral("'2026-12-08T14:05:33'"));
    EXPECT_EQ(s.FormatoSQL(QStringLiteral("O'Brien"), QStringLiteral("'")), QStringLiteral("'O''Brien'"));
}

// ---- connection strings (text only: no server here) ------------------------------

// Each value of CifradoSqlServer, in the words of each driver: FreeTDS's own key,
// and Microsoft's pair for its drivers. The embedded database gets none.
TEST(SesionDatos, LaCadenaPideElCifradoDelAjuste)
{
    // Each encryption setting, with the string tail expected for FreeTDS and for the ODBC Driver
    // 18 name.
    const struct {
        CifradoSql cifrado;
        const char* freetds;
        const char* microsoft;
    } casos[] = {
        {CifradoSql::Obligatorio, ";Encryption=require", ";Encrypt=yes;TrustServerCertificate=no"},
        {CifradoSql::SinVerificar, ";Encryption=require", ";Encrypt=yes;TrustServerCertificate=yes"},
        {CifradoSql::No, ";Encryption=off", ";Encrypt=no"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.freetds);
        // With no driver set, FreeTDS is used, and it gets Encryption=require for both Obligatorio
        // and SinVerificar.
        cSesionDatos s(QStringLiteral("/opt/app/"));
        s.BaseDatos = s.Usuario = s.Password = QStringLiteral("EMPRESA");
        s.CifradoSqlServer = c.cifrado;
        s.Servidor = QStringLiteral("srv01");
        // The endsWith checks require the encryption keys to come last in the string, whether it
        // is built from the settings or from the registration's provider text.
        EXPECT_TRUE(s.cadenaOdbc(QString()).endsWith(QLatin1String(c.freetds))) << qPrintable(s.cadenaOdbc(QString()));
        // The registration's test text goes the same way.
        EXPECT_TRUE(s.cadenaOdbc(QStringLiteral("PROVIDER=SQLOLEDB;Server=srv01;Database =E;UId=E;Pwd=E;"))
                        .endsWith(QLatin1String(c.freetds)));
        s.DriverSqlServer = QStringLiteral("ODBC Driver 18 for SQL Server");
        EXPECT_TRUE(s.cadenaOdbc(QString()).endsWith(QLatin1String(c.microsoft)))
            << qPrintable(s.cadenaOdbc(QString()));
        // Without a server the string is for the embedded file, and no Encrypt or Encryption key
        // appears in it.
        s.Servidor.clear();
        EXPECT_FALSE(s.cadenaOdbc(QString()).contains(QStringLiteral("Encrypt")));
    }
}

TEST(SesionDatos, CadenasDeConexionParaCadaPlataforma)
{
    // The default driver is FreeTDS. A bare host gets Port=1433, plus the FreeTDS keys for
    // protocol version, charset and an empty Language.
    cSesionDatos s(QStringLiteral("/opt/app/"));
    s.BaseDatos = s.Usuario = s.Password = QStringLiteral("EMPRESA");

    s.Servidor = QStringLiteral("srv01");
    EXPECT_EQ(s.cadenaOdbc(QString()),
              QStringLiteral(
                  "Driver={FreeTDS};Server=srv01;Port=1433;Database=EMPRESA;Uid=EMPRESA;"
                  "Pwd=EMPRESA;APP=CotizacionAuto;Language=;TDS_Version=7.4;ClientCharset=UTF-8;Encryption=require"));
    // A named instance gets no Port key.
    s.Servidor = QStringLiteral("srv01\\SQLEXPRESS");
    EXPECT_EQ(s.cadenaOdbc(QString()),
              QStringLiteral("Driver={FreeTDS};Server=srv01\\SQLEXPRESS;Database=EMPRESA;"
                             "Uid=EMPRESA;Pwd=EMPRESA;APP=CotizacionAuto;Language=;TDS_Version=7.4;ClientCharset=UTF-8;"
                             "Encryption=require"));
    // A port written SQL Server's way stays in the server's value, with no Port key to override it.
    s.Servidor = QStringLiteral("srv01,1500");
    EXPECT_EQ(s.cadenaOdbc(QString()),
              QStringLiteral("Driver={FreeTDS};Server=srv01,1500;Database=EMPRESA;"
                             "Uid=EMPRESA;Pwd=EMPRESA;APP=CotizacionAuto;Language=;TDS_Version=7.4;ClientCharset=UTF-8;"
                             "Encryption=require"));
    // The ODBC Driver 18 string has no Port, Language, TDS_Version or ClientCharset keys, and it
    // ends with the Encrypt pair.
    s.DriverSqlServer = QStringLiteral("ODBC Driver 18 for SQL Server");
    s.Servidor = QStringLiteral("srv01");
    EXPECT_EQ(s.cadenaOdbc(QString()),
              QStringLiteral("Driver={ODBC Driver 18 for SQL Server};Server=srv01;Database=EMPRESA;"
                             "Uid=EMPRESA;Pwd=EMPRESA;APP=CotizacionAuto;Encrypt=yes;TrustServerCertificate=no"));
    // With a server set and no text given, the platform is SqlServer.
    EXPECT_EQ(s.plataformaPara(QString()), PlataformaDatos::SqlServer);

    // A port given apart ("host:puerto" on the launch line) or as SQL Server writes it ("host,puerto").
    const struct {
        // Each case gives the driver, the server, a separate port and the expected start. A
        // separate port is joined to the server after a comma for either driver, giving the same
        // text as writing it inline.
        const char* driver;
        const char* servidor;
        const char* puerto;
        const char* inicio;
    } conPuerto[] = {
        {"FreeTDS", "srv01", "1450", "Driver={FreeTDS};Server=srv01,1450;Database="},
        {"FreeTDS", "srv01,1450", "", "Driver={FreeTDS};Server=srv01,1450;Database="},
        {"ODBC Driver 18 for SQL Server", "srv01", "1450",
         "Driver={ODBC Driver 18 for SQL Server};Server=srv01,1450;Database="},
    };
    for (const auto& c : conPuerto) {
        cSesionDatos t(QStringLiteral("/opt/app/"));
        t.BaseDatos = t.Usuario = t.Password = QStringLiteral("EMPRESA");
        t.DriverSqlServer = QString::fromUtf8(c.driver);
        t.Servidor = QString::fromUtf8(c.servidor);
        // The expected start runs straight from the server to Database, so no Port key follows the
        // server in these cases.
        t.Puerto = QString::fromUtf8(c.puerto);
        EXPECT_TRUE(t.cadenaOdbc(QString()).startsWith(QString::fromUtf8(c.inicio)))
            << qPrintable(t.cadenaOdbc(QString()));
    }

    // A password cannot add attributes of its own.
    s.DriverSqlServer = QStringLiteral("FreeTDS");
    // The password is wrapped in braces, and each closing brace inside it is doubled:
    // x;Server=otro;{y} becomes {x;Server=otro;{y}}}, so its semicolons and the Server key stay
    // part of Pwd.
    s.Password = QStringLiteral("x;Server=otro;{y}");
    EXPECT_EQ(
        s.cadenaOdbc(QString()),
        QStringLiteral("Driver={FreeTDS};Server=srv01;Port=1433;Database=EMPRESA;Uid=EMPRESA;"
                       "Pwd={x;Server=otro;{y}}};APP=CotizacionAuto;Language=;TDS_Version=7.4;ClientCharset=UTF-8;"
                       "Encryption=require"));

    // The Oracle text of the start-up becomes an ODBC string for the Oracle driver.
    s.DriverOracle = QStringLiteral("Oracle 19 ODBC driver");
    // This OraOLEDB text is classified as Oracle; it is only classified here, not converted.
    const QString oracle =
        QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=EMPRESA;User Id=admin;Password=s3cr;eto;");
    EXPECT_EQ(s.plataformaPara(oracle), PlataformaDatos::Oracle);
    // Data Source, User Id and Password map to Dbq, Uid and Pwd after the DriverOracle name. A
    // password in double quotes loses them and is braced instead, keeping its semicolon.
    EXPECT_EQ(
        s.cadenaOdbc(QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=EMPRESA;User Id=admin;Password=clave;")),
        QStringLiteral("Driver={Oracle 19 ODBC driver};Dbq=EMPRESA;Uid=admin;Pwd=clave;"));
    EXPECT_EQ(
        s.cadenaOdbc(QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=EMPRESA;User Id=admin;Password=\"a;b\";")),
        QStringLiteral("Driver={Oracle 19 ODBC driver};Dbq=EMPRESA;Uid=admin;Pwd={a;b};"));

    // An ODBC string is used as it is; an MSDASQL text loses its provider.
    EXPECT_EQ(s.cadenaOdbc(QStringLiteral("DSN=Empresa;UID=u;PWD=p")), QStringLiteral("DSN=Empresa;UID=u;PWD=p"));
    // A DSN string is passed through as it is and classified as Odbc. With Provider=MSDASQL the
    // provider is dropped, and the rest comes back with the dsn key in lower case.
    EXPECT_EQ(s.plataformaPara(QStringLiteral("DSN=Empresa")), PlataformaDatos::Odbc);
    EXPECT_EQ(s.cadenaOdbc(QStringLiteral("Provider=MSDASQL;DSN=Empresa")), QStringLiteral("dsn=Empresa"));

    // No server: the embedded database beside the program.
    s.Servidor.clear();
    // With the server cleared, the string points the SQLite3 driver at BaseDatos.sqlite in the
    // folder given at construction, and the provider is SQLite again.
    EXPECT_EQ(s.cadenaOdbc(QString()), QStringLiteral("Driver=SQLite3;Database=/opt/app/EMPRESA.sqlite"));
    EXPECT_EQ(s.Proveedor(), QStringLiteral("SQLite"));
}

}  // namespace
