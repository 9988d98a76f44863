// The user check on the embedded database: ValidarUsuario's cases, the stored
// password, and the dialog attempts with a scripted dialog.
#include "startup/verificar_usuario.h"
#include "contexto_prueba.h"
#include "data/traduccion_sqlite.h"
#include "dialogo_guionado.h"
#include "startup/politica_inicio.h"

#include <gtest/gtest.h>

#include <optional>

// Lets gtest print QString values as quoted text in failure messages.
inline void PrintTo(const QString& texto, std::ostream* os) { *os << '"' << texto.toStdString() << '"'; }

namespace {

// Builds one scripted dialog answer. By default it targets database "cotizaciones" on no named
// server with no registration; that last flag is what forces a reconnection in
// UnRegistroObligaAReconectarAntesDeVerificar.
RespuestaAcceso conectar(const QString& usuario, const QString& clave,
                         const QString& base = QStringLiteral("cotizaciones"), const QString& servidor = QString(),
                         bool huboRegistro = false)
{
    return RespuestaAcceso{DatosAcceso{base, servidor, usuario, clave, 0}, huboRegistro};
}

// Every test starts from the embedded database with five users. Two are of the systems
// CotizacionAuto accepts and one is of GORVEN only. Another has a stored password that is not
// encrypted, and the last has a name holding an apostrophe.
class VerificarUsuarioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        p.abrirBase();
        agregarUsuario(QStringLiteral("ANA"), QStringLiteral("rk204mx"), cifrar(QStringLiteral("Secreto")));
        agregarUsuario(QStringLiteral("VELTUSER"), QStringLiteral("VELT"), cifrar(QStringLiteral("v1")));
        agregarUsuario(QStringLiteral("GORUSER"), QStringLiteral("GORVEN"), cifrar(QStringLiteral("g1")));
        agregarUsuario(QStringLiteral("ROTO"), QStringLiteral("rk204mx"), QStringLiteral("no-es-cifrado"));
        agregarUsuario(QStringLiteral("O'BRIEN"), QStringLiteral("rk204mx"), cifrar(QStringLiteral("ob")));
    }

    // Encrypts with the same utilities object the check decrypts with, so stored and typed
    // passwords can be compared.
    QString cifrar(const QString& clave) { return p.ctx->utilidades().Encriptar(clave); }

    // FormatoSQL returns the quoted literal, which is why the format string has no quotes of its
    // own and O'BRIEN can be inserted.
    void agregarUsuario(const QString& nombre, const QString& sistema, const QString& clave)
    {
        cSesionDatos& s = p.ctx->sesion();
        p.ejecutar(QStringLiteral("INSERT INTO TA_USUARIOS (Nombre, Password, SISTEMA) VALUES (%1, %2, %3)")
                       .arg(s.FormatoSQL(nombre, QStringLiteral("'")), s.FormatoSQL(clave, QStringLiteral("'")),
                            s.FormatoSQL(sistema, QStringLiteral("'"))));
    }

    // Calls ValidarUsuario as program CotizacionAuto, whose system condition admits rk204mx and
    // VELT users, with "cotizaciones" as the database login's name.
    bool validar(const QString& nombre, const QString& clave, bool marcaDeLanzamiento = false)
    {
        return ValidarUsuario(*p.ctx, nombre, clave, LoginBaseDatos{QStringLiteral("cotizaciones"), marcaDeLanzamiento},
                              QStringLiteral("CotizacionAuto"));
    }

    // Runs the login check; the exit status when it ended the process, else nullopt.
    std::optional<int> verificar(bool marcaDeLanzamiento = false)
    {
        // The services are given in the order the aggregate takes them: the scripted dialog, then
        // a reconnection that records "server|database" and moves the session there, so later
        // checks read the new database. Last come a failed-attempt counter and the session's
        // current database.
        ServiciosVerificacion s{dialogo,
                                [this](const QString& servidor, const QString& base) {
                                    reconexiones.push_back(servidor + u'|' + base);
                                    p.ctx->sesion().Servidor = servidor;
                                    p.ctx->sesion().BaseDatos = base;
                                },
                                [this] { ++intentosFallidos; }, [this] { return p.ctx->sesion().BaseDatos; }};
        // Ending the process is modelled as a thrown TerminarProceso. Its code is returned and its
        // reason is kept in motivo.
        try {
            verificarUsuario(*p.ctx, s, marcaDeLanzamiento, QStringLiteral("CotizacionAuto"));
            return std::nullopt;
        } catch (const TerminarProceso& fin) {
            motivo = fin.motivo;
            return fin.codigo;
        }
    }

    ContextoPrueba p;
    DialogoGuionado dialogo;
    // Each reconnection as "server|database", in call order.
    std::vector<QString> reconexiones;
    // Counts calls of the failed-attempt service. As AceptadoEnElPrimerSegundoOTercerIntento
    // shows, the launch values' failure is not among them.
    int intentosFallidos = 0;
    QString motivo;
};

// Shown when the launch values fail, and again after a reconnection whose check fails.
// ClaveIncorrecta follows each failed dialog attempt, and Demasiados follows the third.
const QString PrimerMensaje =
    QStringLiteral("El usuario o clave en la base de datos es incorrecto!\r\nIntentelo nuevamente");
const QString ClaveIncorrecta = QStringLiteral("Usuario o Clave incorrecta");
const QString Demasiados =
    QStringLiteral("Demasiados intentos para iniciar sesión!\r\nComuniquese con el administrador de sistemas");

// One ValidarUsuario case: the name, the password, whether the launch line's marker was set, and
// the expected result.
struct CasoValidar {
    const char* caso;
    const char* nombre;
    const char* clave;
    bool marcaDeLanzamiento;
    bool esperado;
};

// The two statements on TA_USUARIOS go to SQL Server exactly as the suite sends
// them (the embedded database's translation would accept other blanks).
TEST_F(VerificarUsuarioTest, LasSentenciasSobreTaUsuariosTalCual)
{
    QStringList enviadas;
    p.ctx->sesion().conexion().establecerTraductor([&](const QString& sql) {
        enviadas << sql;
        return traducirParaSqlite(sql);
    });
    // claveGuardada sends the name untrimmed in its own statement, while the check below trims it
    // to 'ANA' and adds the system condition.
    claveGuardada(*p.ctx, QStringLiteral(" ANA "));
    validar(QStringLiteral(" ANA "), QStringLiteral("Secreto"));
    // A GORVEN program gets a single system condition instead of the pair.
    ValidarUsuario(*p.ctx, QStringLiteral("GORUSER"), QStringLiteral("g1"), LoginBaseDatos{QStringLiteral("x"), false},
                   QStringLiteral("GORVEN"));
    EXPECT_EQ(enviadas,
              (QStringList{
                  QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = ' ANA '"),
                  QStringLiteral("SELECT * FROM TA_USUARIOS WHERE NOMBRE = 'ANA' AND "
                                 "(SISTEMA = 'rk204mx' OR SISTEMA = 'VELT') "),
                  QStringLiteral("SELECT * FROM TA_USUARIOS WHERE NOMBRE = 'GORUSER' AND SISTEMA = 'GORVEN' "),
              }));
}

// Worked rows: the database login passes with its own name as password in any case, but not with
// another password. "* *" passes it only with the launch marker. Stored passwords match ignoring
// case, and names are trimmed. ROTO's undecryptable password matches neither its stored text nor
// an empty one, and GORUSER's system is not in CotizacionAuto's pair.
TEST_F(VerificarUsuarioTest, ValidarUsuarioCasos)
{
    const CasoValidar casos[] = {
        {"login de la base con su clave", "cotizaciones", "cotizaciones", false, true},
        {"login de la base, clave en otra caja", "COTIZACIONES", "Cotizaciones", false, true},
        {"login de la base con cualquier clave", "cotizaciones", "otra", false, false},
        {"login de la base con la marca de la linea", "cotizaciones", "* *", true, true},
        {"login de la base con una marca tipeada", "cotizaciones", "* *", false, false},
        {"usuario rk204mx", "ANA", "Secreto", false, true},
        {"clave en otra caja", "ANA", "sECRETO", false, true},
        {"clave equivocada", "ANA", "otra", false, false},
        {"nombre con blancos", "  ANA ", "Secreto", false, true},
        {"usuario VELT", "VELTUSER", "v1", false, true},
        {"usuario solo de GORVEN", "GORUSER", "g1", false, false},
        {"clave guardada sin cifrar", "ROTO", "no-es-cifrado", false, false},
        {"clave guardada sin cifrar, clave vacia", "ROTO", "", false, false},
        {"nombre con apostrofo", "O'BRIEN", "ob", false, true},
        {"usuario desconocido", "NADIE", "", false, false},
        {"nombre vacio en una base con nombre", "", "", false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Reset before each case, so a passing case proves UsuarioActual was written.
        p.ctx->globales.UsuarioActual = QStringLiteral("antes");
        EXPECT_EQ(validar(QString::fromUtf8(c.nombre), QString::fromUtf8(c.clave), c.marcaDeLanzamiento), c.esperado);
        // The name is stored as given, blanks included, so "  ANA " stays "  ANA ".
        if (c.esperado) { EXPECT_EQ(p.ctx->globales.UsuarioActual, QString::fromUtf8(c.nombre)); }
    }
}

TEST_F(VerificarUsuarioTest, ElSistemaDependeDelEjecutable)
{
    // The program name, upper-cased, becomes its own system. CotizacionAuto maps to the
    // rk204mx/VELT pair.
    EXPECT_EQ(condicionSistema(QStringLiteral("gorven")), QStringLiteral("SISTEMA = 'GORVEN'"));
    EXPECT_EQ(condicionSistema(QStringLiteral("CotizacionAuto")),
              QStringLiteral("(SISTEMA = 'rk204mx' OR SISTEMA = 'VELT')"));
    // With a default LoginBaseDatos, GORUSER passes under GORVEN, while ANA, of the other systems,
    // fails there.
    EXPECT_TRUE(ValidarUsuario(*p.ctx, QStringLiteral("GORUSER"), QStringLiteral("g1"), LoginBaseDatos{},
                               QStringLiteral("GORVEN")));
    EXPECT_FALSE(ValidarUsuario(*p.ctx, QStringLiteral("ANA"), QStringLiteral("Secreto"), LoginBaseDatos{},
                                QStringLiteral("GORVEN")));
}

// Reopens the embedded database with no database name. An empty user and password pass only there,
// and naming a server makes the same check fail.
TEST_F(VerificarUsuarioTest, NombreVacioSoloEnLaBaseEmbebidaSinNombre)
{
    cSesionDatos& s = p.ctx->sesion();
    s.conexion().cerrar();
    s.BaseDatos = QString();
    s.Conectar(false, 3, QString(), true, true);
    ASSERT_TRUE(s.Conectado());
    EXPECT_TRUE(validar(QString(), QString()));
    s.Servidor = QStringLiteral("sqlhost");  // the same blank name on a server never passes
    EXPECT_FALSE(validar(QString(), QString()));
}

// claveGuardada returns the decrypted stored password. It returns nullopt for an unknown user and
// for ROTO, whose stored text cannot be decrypted.
TEST_F(VerificarUsuarioTest, ClaveGuardadaParaLaMarca)
{
    struct {
        const char* usuario;
        std::optional<QString> esperada;
    } casos[] = {{"ANA", QStringLiteral("Secreto")},
                 {"VELTUSER", QStringLiteral("v1")},
                 {"NADIE", std::nullopt},
                 {"ROTO", std::nullopt}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.usuario);
        EXPECT_EQ(claveGuardada(*p.ctx, QString::fromUtf8(c.usuario)), c.esperada);
    }
}

// With ClaveBaseDatos set the database's login compares its password exactly;
// with the default (the database's name) letter case is ignored, as the suite does.
TEST_F(VerificarUsuarioTest, ConClaveBaseDatosElLoginSeComparaExacto)
{
    // The third LoginBaseDatos field selects exact comparison; with it off, "s3creto" passes
    // because case is ignored.
    auto validarLogin = [&](const char* clave, bool exacta) {
        return ValidarUsuario(*p.ctx, QStringLiteral("cotizaciones"), QString::fromUtf8(clave),
                              LoginBaseDatos{QStringLiteral("S3creto"), false, exacta},
                              QStringLiteral("CotizacionAuto"));
    };
    EXPECT_TRUE(validarLogin("S3creto", true));
    EXPECT_FALSE(validarLogin("s3creto", true));
    EXPECT_FALSE(validarLogin("S3CRETO", true));
    EXPECT_TRUE(validarLogin("s3creto", false));
}

// The launch line's marker takes the stored password for the first check only:
// when that check fails (a user of another system) the dialog's password box
// starts empty and the stored password is in no global.
TEST_F(VerificarUsuarioTest, LaMarcaNoLlevaLaClaveGuardadaAlDialogo)
{
    // GORUSER exists under another system and NADIE not at all, so with the marker each fails.
    // Since no answers are scripted, the first showing ends the check with status 4.
    for (const char* usuario : {"GORUSER", "NADIE"}) {
        SCOPED_TRACE(usuario);
        dialogo.mostrados.clear();
        p.ctx->globales.UsuarioActual = QString::fromUtf8(usuario);
        p.ctx->globales.ClaveActual = MarcaClaveGuardada;
        EXPECT_EQ(verificar(true), 4);
        ASSERT_EQ(dialogo.mostrados.size(), 1u);
        EXPECT_EQ(dialogo.mostrados[0].clave, QString());
        // GORUSER's stored "g1" must not have been copied into the globals.
        EXPECT_NE(p.ctx->globales.ClaveActual, QStringLiteral("g1"));
    }
    // The marker of the launch line passes a stored user; the same text typed or
    // passed as a password is an ordinary, wrong one, and is shown as typed.
    dialogo.mostrados.clear();
    p.ctx->globales.UsuarioActual = QStringLiteral("ANA");
    p.ctx->globales.ClaveActual = MarcaClaveGuardada;
    // ANA passes with the marker, and ClaveActual keeps the marker rather than the stored
    // password.
    EXPECT_EQ(verificar(true), std::nullopt);
    EXPECT_EQ(p.ctx->globales.ClaveActual, MarcaClaveGuardada);
    // The same globals without the launch flag fail, and the dialog shows the marker as the typed
    // password.
    EXPECT_EQ(verificar(false), 4);
    ASSERT_EQ(dialogo.mostrados.size(), 1u);
    EXPECT_EQ(dialogo.mostrados[0].clave, MarcaClaveGuardada);
}

// The launch user and password pass with the password in other letter case, so neither a dialog
// nor a box appears.
TEST_F(VerificarUsuarioTest, LosValoresDeLanzamientoPasanSinDialogo)
{
    p.ctx->globales.UsuarioActual = QStringLiteral("ANA");
    p.ctx->globales.ClaveActual = QStringLiteral("secreto");
    EXPECT_EQ(verificar(), std::nullopt);
    EXPECT_TRUE(dialogo.mostrados.empty());
    EXPECT_TRUE(p.operador->cajas.empty());
}

TEST_F(VerificarUsuarioTest, AceptadoEnElPrimerSegundoOTercerIntento)
{
    // Rounds with 0, 1 and 2 wrong answers before the right one. For example, with 2 the dialog is
    // shown 3 times, the boxes are the first message plus two ClaveIncorrecta, and the counter is
    // 2, since the launch password "mala" is not counted.
    for (int fallidos = 0; fallidos < 3; ++fallidos) {
        SCOPED_TRACE(fallidos);
        p.operador->cajas.clear();
        dialogo.mostrados.clear();
        intentosFallidos = 0;
        p.ctx->globales.UsuarioActual = QStringLiteral("ANA");
        p.ctx->globales.ClaveActual = QStringLiteral("mala");
        for (int i = 0; i < fallidos; ++i) {
            dialogo.respuestas.push_back(conectar(QStringLiteral("ANA"), QStringLiteral("otra")));
        }
        dialogo.respuestas.push_back(conectar(QStringLiteral("ANA"), QStringLiteral("Secreto")));

        EXPECT_EQ(verificar(), std::nullopt);
        EXPECT_EQ(intentosFallidos, fallidos);
        EXPECT_EQ(int(dialogo.mostrados.size()), fallidos + 1);
        std::vector<QString> esperadas{PrimerMensaje};
        for (int i = 0; i < fallidos; ++i) { esperadas.push_back(ClaveIncorrecta); }
        EXPECT_EQ(p.operador->textosCajas(), esperadas);
        EXPECT_EQ(p.ctx->globales.UsuarioActual, QStringLiteral("ANA"));
        // The password accepted in the dialog replaces the launch one.
        EXPECT_EQ(p.ctx->globales.ClaveActual, QStringLiteral("Secreto"));
        EXPECT_TRUE(reconexiones.empty());
    }
    // The first showing is filled from the session and the globals.
    ASSERT_FALSE(dialogo.mostrados.empty());
    // After the loop only the last round's showings remain, so this checks that round's first
    // showing.
    EXPECT_EQ(dialogo.mostrados[0].baseDatos, QStringLiteral("cotizaciones"));
    EXPECT_EQ(dialogo.mostrados[0].usuario, QStringLiteral("ANA"));
    EXPECT_EQ(dialogo.mostrados[0].clave, QStringLiteral("mala"));
}

TEST_F(VerificarUsuarioTest, TresFallosTerminanConElMensaje)
{
    p.ctx->globales.UsuarioActual = QStringLiteral("ANA");
    for (int i = 0; i < 3; ++i) { dialogo.respuestas.push_back(conectar(QStringLiteral("ANA"), QStringLiteral("x"))); }
    // Status 4 after the three dialog failures; the five boxes are the first message, three
    // ClaveIncorrecta and Demasiados.
    EXPECT_EQ(verificar(), 4);
    EXPECT_EQ(intentosFallidos, 3);
    EXPECT_EQ(p.operador->textosCajas(),
              (std::vector<QString>{PrimerMensaje, ClaveIncorrecta, ClaveIncorrecta, ClaveIncorrecta, Demasiados}));
    // Demasiados is a critical OK-only box titled "Atencion!", while each ClaveIncorrecta is an
    // information OK-only box titled "Atencion".
    EXPECT_EQ(p.operador->cajas.back().estilo, estilo::SoloOk + estilo::IconoCritico);
    EXPECT_EQ(p.operador->cajas.back().titulo, QStringLiteral("Atencion!"));
    EXPECT_EQ(p.operador->cajas[1].estilo, estilo::SoloOk + estilo::IconoInformacion);
    EXPECT_EQ(p.operador->cajas[1].titulo, QStringLiteral("Atencion"));
}

// A nullopt answer stands for the dialog closed without connecting. One failure is counted, then
// the check ends with status 4 and a reason that does not echo the typed password "x".
TEST_F(VerificarUsuarioTest, ElDialogoDejadoSinConectarTermina)
{
    p.ctx->globales.UsuarioActual = QStringLiteral("ANA");
    dialogo.respuestas.push_back(conectar(QStringLiteral("ANA"), QStringLiteral("x")));
    dialogo.respuestas.push_back(std::nullopt);
    EXPECT_EQ(verificar(), 4);
    EXPECT_EQ(intentosFallidos, 1);
    EXPECT_EQ(p.operador->textosCajas(), (std::vector<QString>{PrimerMensaje, ClaveIncorrecta}));
    EXPECT_FALSE(motivo.isEmpty());
    EXPECT_FALSE(motivo.contains(QStringLiteral("x")));
}

// NADIE fails the launch check. An answer naming another server and database triggers one
// reconnection, after which ANA passes, with a single showing in all.
TEST_F(VerificarUsuarioTest, OtraBaseReconectaYVerificaAlli)
{
    p.ctx->globales.UsuarioActual = QStringLiteral("NADIE");
    // Accepted on another server and database: the session is opened there and
    // the check runs again from its start, where the same user passes.
    dialogo.respuestas.push_back(
        conectar(QStringLiteral("ANA"), QStringLiteral("Secreto"), QStringLiteral("OTRA"), QStringLiteral("srv")));
    EXPECT_EQ(verificar(), std::nullopt);
    EXPECT_EQ(reconexiones, (std::vector<QString>{QStringLiteral("srv|OTRA")}));
    EXPECT_EQ(p.ctx->sesion().BaseDatos, QStringLiteral("OTRA"));
    EXPECT_EQ(dialogo.mostrados.size(), 1u);
}

// Worked count: the first answer passes and reconnects, then the check restarts. That gives one
// showing plus three more, and six boxes ending in Demasiados, with status 4.
TEST_F(VerificarUsuarioTest, ReconexionConCuentaNueva)
{
    p.ctx->globales.UsuarioActual = QStringLiteral("NADIE");
    // The database's own login is accepted on the old database; after the
    // reconnection it is no longer the database's name and fails: the first
    // message again and three new attempts.
    dialogo.respuestas.push_back(conectar(QStringLiteral("cotizaciones"), QStringLiteral("cotizaciones"),
                                          QStringLiteral("OTRA"), QStringLiteral("srv")));
    for (int i = 0; i < 3; ++i) {
        dialogo.respuestas.push_back(
            conectar(QStringLiteral("ANA"), QStringLiteral("x"), QStringLiteral("OTRA"), QStringLiteral("srv")));
    }
    EXPECT_EQ(verificar(), 4);
    EXPECT_EQ(reconexiones.size(), 1u);
    EXPECT_EQ(dialogo.mostrados.size(), 4u);
    EXPECT_EQ(p.operador->textosCajas(), (std::vector<QString>{PrimerMensaje, PrimerMensaje, ClaveIncorrecta,
                                                               ClaveIncorrecta, ClaveIncorrecta, Demasiados}));
}

// The registration flag forces a reconnection even to the same database with no server, recorded
// as "|cotizaciones".
TEST_F(VerificarUsuarioTest, UnRegistroObligaAReconectarAntesDeVerificar)
{
    p.ctx->globales.UsuarioActual = QStringLiteral("NADIE");
    dialogo.respuestas.push_back(
        conectar(QStringLiteral("ANA"), QStringLiteral("Secreto"), QStringLiteral("cotizaciones"), QString(), true));
    EXPECT_EQ(verificar(), std::nullopt);
    EXPECT_EQ(reconexiones, (std::vector<QString>{QStringLiteral("|cotizaciones")}));
}

// A server field still holding the dialog's hint text counts as empty, so an answer on the same
// database causes no reconnection.
TEST_F(VerificarUsuarioTest, LasPistasDelDialogoCuentanComoVacias)
{
    p.ctx->globales.UsuarioActual = QStringLiteral("NADIE");
    dialogo.respuestas.push_back(conectar(QStringLiteral("ANA"), QStringLiteral("Secreto"),
                                          QStringLiteral("cotizaciones"),
                                          QStringLiteral("ingrese el nombre del servidor e instancia")));
    EXPECT_EQ(verificar(), std::nullopt);
    EXPECT_TRUE(reconexiones.empty());
}

// The second run types the marker as the database login's password three times; each attempt
// fails, ending with status 4 and three counted failures.
TEST_F(VerificarUsuarioTest, UnaMarcaTipeadaNoPasaComoLoginDeLaBase)
{
    p.ctx->globales.UsuarioActual = QStringLiteral("cotizaciones");
    p.ctx->globales.ClaveActual = MarcaClaveGuardada;
    EXPECT_EQ(verificar(true), std::nullopt);  // the launch line's marker passes

    p.operador->cajas.clear();
    p.ctx->globales.ClaveActual = QStringLiteral("mala");
    for (int i = 0; i < 3; ++i) {
        dialogo.respuestas.push_back(conectar(QStringLiteral("cotizaciones"), MarcaClaveGuardada));
    }
    EXPECT_EQ(verificar(false), 4);
    EXPECT_EQ(intentosFallidos, 3);
}

}  // namespace
