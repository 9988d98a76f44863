// The whole start-up with the real access dialog (offscreen) and the real
// registration: an operator types into the dialog while it is shown modally.
#include "access/registro_bases.h"
#include "contexto_prueba.h"
#include "startup/iniciar_sistema.h"
#include "ui/dialogo_acceso_qt.h"
#include "ui/frmAcceso.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>
#include <optional>

inline void PrintTo(const QString& texto, std::ostream* os) { *os << '"' << texto.toStdString() << '"'; }

namespace {

// What the boxes showed when the dialog appeared.
struct CajasMostradas {
    QString usuario, clave, baseDatos, servidor;
};

// The operator at the screen: each time the access dialog is up, the next action
// of the queue is done on it (none left: Cancelar).
class Operario {
public:
    std::vector<std::function<void(frmAcceso&)>> acciones;
    std::vector<CajasMostradas> vistas;

    // A new queue for the showings to come.
    void guion(std::vector<std::function<void(frmAcceso&)>> nuevas)
    {
        acciones = std::move(nuevas);
        vistas.clear();
        siguiente_ = 0;
    }

    Operario()
    {
        temporizador_.setInterval(0);
        QObject::connect(&temporizador_, &QTimer::timeout, [this] { atender(); });
        temporizador_.start();
    }

private:
    void atender()
    {
        auto* f = qobject_cast<frmAcceso*>(QApplication::activeModalWidget());
        if (!f || !f->isVisible()) { return; }
        vistas.push_back(
            {f->TxtUserId->text(), f->TxtUserPassword->text(), f->TxtDbName->text(), f->TxtServidor->text()});
        if (siguiente_ < acciones.size()) {
            acciones[siguiente_++](*f);
        } else {
            QTest::mouseClick(f->bcCancelar, Qt::LeftButton);
        }
    }

    QTimer temporizador_;
    size_t siguiente_ = 0;
};

// Types the user and password over what the boxes hold and presses Conectar.
std::function<void(frmAcceso&)> escribirYConectar(const QString& usuario, const QString& clave)
{
    return [=](frmAcceso& f) {
        for (auto [caja, texto] : {std::pair{f.TxtUserId, usuario}, std::pair{f.TxtUserPassword, clave}}) {
            caja->setFocus(Qt::TabFocusReason);
            caja->selectAll();
            QTest::keyClicks(caja, texto);
        }
        QTest::mouseClick(f.bcAceptar, Qt::LeftButton);
    };
}

class InicioConDialogoTest : public ::testing::Test {
protected:
    // A named embedded database, created the documented way, with the user ANA of
    // this program (password "Secreto"); the session is left closed.
    void crearBase(const QString& nombre)
    {
        cSesionDatos& s = p.crearBase(nombre);
        ASSERT_TRUE(s.Conectado());
        p.ejecutar(
            QStringLiteral("INSERT INTO TA_USUARIOS (Nombre, Password, SISTEMA) VALUES ('ANA', %1, 'rk204mx')")
                .arg(s.FormatoSQL(p.ctx->utilidades().Encriptar(QStringLiteral("Secreto")), QStringLiteral("'"))));
        s.conexion().cerrar();
        s.BaseDatos.clear();
        p.ctx->usarDialogoAcceso(std::make_shared<DialogoAccesoQt>(*p.ctx));
    }

    // The whole start-up; the exit status when it ended the process.
    std::optional<int> iniciar(const QString& linea)
    {
        QString cadena;
        try {
            IniciarSistema(*p.ctx, false, linea, cadena, 3);
            return std::nullopt;
        } catch (const TerminarProceso& fin) {
            return fin.codigo;
        }
    }

    long contar(const QString& tabla)
    {
        auto rs = p.ctx->sesion().AbrirRecordset(QStringLiteral("SELECT COUNT(*) AS n FROM ") + tabla, nullptr, 0, 1);
        return rs->campo(QStringLiteral("n")).aTexto().toLong();
    }

    ContextoPrueba p;
    Operario operario;
};

const QString PrimerMensaje =
    QStringLiteral("El usuario o clave en la base de datos es incorrecto!\r\nIntentelo nuevamente");

// On a workstation without BASES.TXT, "Conectar" registers the connection. The
// test with the database login opens the upper-cased database's file, so a
// database named in capitals is registered that way; any other name through the
// session with the typed user, which leaves the session on that user. Either way
// the start-up opens the session again as the database's login and lets the user in.
TEST_F(InicioConDialogoTest, ConectarSinRegistroRegistraReconectaYDejaEntrar)
{
    for (const char* nombre : {"empresa", "EMPRESA"}) {
        SCOPED_TRACE(nombre);
        // Names ignore letter case: the first round's database goes before the second makes its own.
        if (p.ctx->sesion().Conectado()) { p.ctx->sesion().conexion().cerrar(); }
        QFile::remove(p.carpeta() + QStringLiteral("empresa.sqlite"));
        crearBase(QLatin1String(nombre));
        operario.guion({escribirYConectar(QStringLiteral("ANA"), QStringLiteral("Secreto"))});
        p.operador->cajas.clear();
        ASSERT_FALSE(QFileInfo::exists(rutaRegistroBases(*p.ctx)));

        EXPECT_EQ(iniciar(QStringLiteral("@DbName=%1; @Usuario=ANA; @Password=mala;").arg(QLatin1String(nombre))),
                  std::nullopt);

        // The launch user failed; the dialog showed the session's values.
        EXPECT_EQ(p.operador->textosCajas(), std::vector<QString>{PrimerMensaje});
        ASSERT_EQ(operario.vistas.size(), 1u);
        EXPECT_EQ(operario.vistas[0].usuario, QStringLiteral("ANA"));
        EXPECT_EQ(operario.vistas[0].clave, QStringLiteral("mala"));
        EXPECT_EQ(operario.vistas[0].baseDatos, QLatin1String(nombre));
        EXPECT_EQ(operario.vistas[0].servidor, QStringLiteral("ingrese el nombre del servidor e instancia"));

        // Registered: one record for the embedded database (no server); the
        // password field is enciphered.
        QFile registro(rutaRegistroBases(*p.ctx));
        ASSERT_TRUE(registro.open(QIODevice::ReadOnly));
        const QByteArray contenido = registro.readAll();
        EXPECT_TRUE(contenido.startsWith("EMPRESA /," + QByteArray(nombre) + ',' + QByteArray(nombre) + ','))
            << contenido.constData();
        EXPECT_TRUE(contenido.endsWith(",\r\n")) << contenido.constData();
        registro.remove();

        // Opened again as the database's login, the user checked and the entry logged.
        cSesionDatos& s = p.ctx->sesion();
        ASSERT_TRUE(s.Conectado());
        EXPECT_EQ(s.BaseDatos, QLatin1String(nombre));
        EXPECT_EQ(s.Usuario, QLatin1String(nombre));
        EXPECT_EQ(s.Servidor, QString());
        EXPECT_EQ(p.ctx->globales.UsuarioActual, QStringLiteral("ANA"));
        EXPECT_EQ(p.ctx->globales.ClaveActual, QStringLiteral("Secreto"));
        EXPECT_EQ(contar(QStringLiteral("Control_Acceso")), 1);
        EXPECT_EQ(contar(QStringLiteral("V_MV_CPTEACCIONES")), 0);
        EXPECT_FALSE(p.operador->esperaVisible);
        s.conexion().cerrar();
    }
}

TEST_F(InicioConDialogoTest, TresIntentosFallidosTerminanConCuatroYTresFilasDeAuditoria)
{
    crearBase(QStringLiteral("empresa"));
    // BASES.TXT exists: "Conectar" registers nothing.
    GrabarConexion(*p.ctx, QStringLiteral("EMPRESA / "), QStringLiteral("empresa"), QStringLiteral("empresa"),
                   QStringLiteral("empresa"), QString());
    for (const char* clave : {"uno", "dos", "tres"}) {
        operario.acciones.push_back(escribirYConectar(QStringLiteral("ANA"), QLatin1String(clave)));
    }

    EXPECT_EQ(iniciar(QStringLiteral("@DbName=empresa; @Usuario=ANA; @Password=mala;")), 4);

    EXPECT_EQ(operario.vistas.size(), 3u);
    const QString incorrecta = QStringLiteral("Usuario o Clave incorrecta");
    EXPECT_EQ(p.operador->textosCajas(),
              (std::vector<QString>{PrimerMensaje, incorrecta, incorrecta, incorrecta,
                                    QStringLiteral("Demasiados intentos para iniciar sesión!\r\n"
                                                   "Comuniquese con el administrador de sistemas")}));
    ASSERT_TRUE(p.ctx->sesion().Conectado());
    // One row per failed attempt: an addition by the typed user, the detail in SYSTEMUSER.
    EXPECT_EQ(contar(QStringLiteral("V_MV_CPTEACCIONES WHERE SYSTEMUSER = 'Intento de inicio de sesion fallido' "
                                    "AND Tipo_accion = 'A' AND Usuario = 'ANA' AND IdComplemento = 0")),
              3);
    EXPECT_EQ(contar(QStringLiteral("V_MV_CPTEACCIONES")), 3);
    EXPECT_EQ(contar(QStringLiteral("Control_Acceso")), 0);
}

// The launch line's marker for a user of another system: the stored password is
// deciphered for the check, which fails; the dialog then shows an empty password
// box, never that password (nor "* *").
TEST_F(InicioConDialogoTest, ConLaMarcaLaCajaDeClaveEmpiezaVacia)
{
    crearBase(QStringLiteral("empresa"));
    cSesionDatos& s = p.ctx->sesion();
    s.BaseDatos = QStringLiteral("empresa");
    s.Conectar(false, 3, QString(), true, true);
    ASSERT_TRUE(s.Conectado());
    p.ejecutar(
        QStringLiteral("INSERT INTO TA_USUARIOS (Nombre, Password, SISTEMA) VALUES ('GORA', %1, 'GORVEN')")
            .arg(s.FormatoSQL(p.ctx->utilidades().Encriptar(QStringLiteral("Clave-De-Gorven")), QStringLiteral("'"))));
    s.conexion().cerrar();
    s.BaseDatos.clear();

    EXPECT_EQ(iniciar(QStringLiteral("@DbName=empresa; @Usuario=GORA; @Password=empresa;")), 4);
    ASSERT_EQ(operario.vistas.size(), 1u);
    EXPECT_EQ(operario.vistas[0].usuario, QStringLiteral("GORA"));
    EXPECT_EQ(operario.vistas[0].clave, QString());
    EXPECT_NE(p.ctx->globales.ClaveActual, QStringLiteral("Clave-De-Gorven"));
}

TEST_F(InicioConDialogoTest, CancelarTerminaConCuatroSinFilas)
{
    crearBase(QStringLiteral("empresa"));
    EXPECT_EQ(iniciar(QStringLiteral("@DbName=empresa; @Usuario=ANA; @Password=mala;")), 4);
    EXPECT_EQ(operario.vistas.size(), 1u);
    EXPECT_EQ(p.operador->textosCajas(), std::vector<QString>{PrimerMensaje});
    EXPECT_FALSE(QFileInfo::exists(rutaRegistroBases(*p.ctx)));
    ASSERT_TRUE(p.ctx->sesion().Conectado());
    EXPECT_EQ(contar(QStringLiteral("Control_Acceso")), 0);
}

}  // namespace
