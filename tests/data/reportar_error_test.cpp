// ReportarError and RIZUD.LOG: the folder rule over TEMP/TMP, the exact line, the
// box, and the failures that must not stop the report.
#include "data/reportar_error.h"
#include "data/registro_errores.h"
#include "support/contexto_prueba.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Saves the variables that the log's folder depends on and puts them back.
class EntornoGuardado {
public:
    // Stores, for each name, either its value or nullopt when it is unset, so that an unset
    // variable is put back unset rather than empty.
    EntornoGuardado()
    {
        for (const char* n : Nombres) {
            guardados_.push_back(qEnvironmentVariableIsSet(n) ? std::optional(qgetenv(n)) : std::nullopt);
        }
    }
    ~EntornoGuardado()
    {
        for (size_t i = 0; i < std::size(Nombres); ++i) {
            if (guardados_[i]) {
                qputenv(Nombres[i], *guardados_[i]);
            } else {
                qunsetenv(Nombres[i]);
            }
        }
    }

private:
    // The lower-case names are included because the folder rule reads them when the upper-case
    // pair is absent.
    static constexpr const char* Nombres[] = {"TEMP", "TMP", "temp", "tmp", "TMPDIR"};
    std::vector<std::optional<QByteArray>> guardados_;
};

// nullopt unsets the variable, while an empty QString sets it to empty; the folder rule treats the
// two differently.
void fijar(const char* nombre, const std::optional<QString>& valor)
{
    if (valor) {
        qputenv(nombre, valor->toLocal8Bit());
    } else {
        qunsetenv(nombre);
    }
}

// A file that cannot be opened reads as empty, so a missing log looks the same as an empty one.
QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Members are built in order, so guardado saves the environment before anything changes it. They
// are destroyed in reverse, so the environment comes back last, after the folders are gone.
class ReportarErrorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // CarpetaSistema is the system's temporary folder, which TMPDIR chooses.
        qputenv("TMPDIR", sistema.path().toLocal8Bit());
        qunsetenv("temp");
        qunsetenv("tmp");
        // TEMP only needs to hold something that is not blank; the log goes to the folder named by
        // TMP.
        qputenv("TEMP", "x");
        qputenv("TMP", entorno.path().toLocal8Bit());
    }

    QString logEntorno() const { return entorno.path() + QStringLiteral("/RIZUD.LOG"); }
    QString logSistema() const { return sistema.path() + QStringLiteral("/RIZUD.LOG"); }

    EntornoGuardado guardado;
    QTemporaryDir sistema, entorno;
    ContextoPrueba p;
};
}  // namespace

TEST_F(ReportarErrorTest, CarpetaSegunTempYTmp)
{
    enum Donde { Entorno, Sistema };
    struct Caso {
        const char* nombre;
        std::optional<QString> temp, tmp, tempMin, tmpMin;
        Donde donde;
    };
    const QString dir = entorno.path();
    // The log goes to TMP's folder only when TEMP and TMP both hold something that is not blank,
    // and otherwise to the system folder. TMP is trimmed and a trailing slash is not doubled. An
    // upper-case name that is set, even to empty, keeps the lower-case pair from being read.
    const std::vector<Caso> casos = {
        {"TEMP y TMP", u"x"_qs, dir, {}, {}, Entorno},
        {"TMP con barra final", u"x"_qs, dir + u'/', {}, {}, Entorno},
        {"TMP con blancos", u"x"_qs, u"  "_qs + dir + u"  "_qs, {}, {}, Entorno},
        {"TEMP vacio, TMP puesto", u""_qs, dir, {}, {}, Sistema},
        {"sin TEMP, TMP puesto", {}, dir, {}, {}, Sistema},
        {"TEMP puesto, TMP vacio", u"x"_qs, u""_qs, {}, {}, Sistema},
        {"TEMP puesto, TMP en blanco", u"x"_qs, u"   "_qs, {}, {}, Sistema},
        {"TEMP puesto, sin TMP", u"x"_qs, {}, {}, {}, Sistema},
        {"solo en minusculas", {}, {}, u"x"_qs, dir, Entorno},
        {"mayusculas antes que minusculas", u""_qs, {}, u"x"_qs, dir, Sistema},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        fijar("TEMP", c.temp);
        fijar("TMP", c.tmp);
        fijar("temp", c.tempMin);
        fijar("tmp", c.tmpMin);
        // Removing both logs in every case lets the final check prove that the report wrote only
        // the expected one.
        QFile::remove(logEntorno());
        QFile::remove(logSistema());
        const QString esperado = c.donde == Entorno ? logEntorno() : logSistema();
        const QString otro = c.donde == Entorno ? logSistema() : logEntorno();

        // cleanPath evens out the separators for the comparison, and the next check separately
        // rules out a doubled slash in the raw path.
        EXPECT_EQ(QDir::cleanPath(rutaRegistroErrores(*p.ctx)), esperado);
        EXPECT_FALSE(rutaRegistroErrores(*p.ctx).contains(u"//"_qs));
        p.operador->respuestas = {respuesta::Ignorar};
        EXPECT_EQ(ReportarError(*p.ctx, errorDe(err::TiposNoCoinciden, u"Prog"_qs)), respuesta::Ignorar);
        // The line ends with the answer word and CR LF.
        EXPECT_TRUE(leer(esperado).endsWith("Respondi\xF3 : Ignorar\r\n"));
        EXPECT_FALSE(QFile::exists(otro));
    }
}

TEST_F(ReportarErrorTest, CajaYLineaExactas)
{
    p.operador->respuestas = {respuesta::Reintentar};
    p.ctx->usarReloj(std::make_unique<RelojFijo>(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58))));
    // The blanks around the description are trimmed in both the box and the line, and "Cfg" is the
    // routine.
    const int r = ReportarError(*p.ctx, ErrorEjecucion(-2147467259, u"  Falló la consulta  "_qs, u"CotizacionAuto"_qs),
                                EstiloReportePredeterminado, u"Cfg"_qs);
    EXPECT_EQ(r, respuesta::Reintentar);

    ASSERT_EQ(p.operador->cajas.size(), 1u);
    const auto& caja = p.operador->cajas[0];
    EXPECT_EQ(caja.texto, u"Ha ocurrido el Siguiente Error (-2147467259) Falló la consulta"_qs);
    // EstiloReportePredeterminado reaches the box as 18.
    EXPECT_EQ(caja.estilo, 18);
    EXPECT_EQ(caja.titulo, u"CotizacionAuto - Cfg Aviso al operador!!! - 2 "_qs);

    const QByteArray linea = leer(logEntorno());
    const QRegularExpression forma(
        QStringLiteral("^12-31-2024 23:59:58 Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error "
                       "\\(-2147467259\\) Fall\u00F3 la consulta Respondi\u00F3 : Reintentar\r\n$"));
    // Windows-1252: one byte per accented letter.
    EXPECT_TRUE(linea.contains("Fall\xF3 la consulta Respondi\xF3 : "));
    // fromLatin1 turns each byte into one character, so the pattern's accented letter matches only
    // if the file stores it as a single byte.
    const auto m = forma.match(QString::fromLatin1(linea));
    EXPECT_TRUE(m.hasMatch()) << linea.constData();
}

TEST_F(ReportarErrorTest, SinRutinaDosBlancosYTituloSoloOrigen)
{
    p.operador->respuestas = {respuesta::Abortar};
    // Without a routine the line has two blanks after "Rutina:" and the title is just the origin.
    // errorDe supplies the number's own description, here (5) with its text.
    ReportarError(*p.ctx, errorDe(err::ArgumentoInvalido, u"Origen"_qs));
    ASSERT_EQ(p.operador->cajas.size(), 1u);
    EXPECT_EQ(p.operador->cajas[0].titulo, u"Origen Aviso al operador!!! - 2 "_qs);
    EXPECT_TRUE(
        leer(logEntorno())
            .contains(" Rutina:  Mensaje Ha ocurrido el Siguiente Error (5) Llamada a procedimiento o argumento "
                      "no v\xE1lidos Respondi\xF3 : Abortar\r\n"));
}

TEST_F(ReportarErrorTest, PalabraDeCadaRespuestaYLineasAgregadas)
{
    // Each answer code has its word; 1, 0 and 99 give none. The report returns the code unchanged
    // in every case.
    const std::vector<std::pair<int, QByteArray>> casos = {
        {1, ""},      {2, "Cancelar"}, {3, "Abortar"}, {4, "Reintentar"}, {5, "Ignorar"},
        {6, "S\xED"}, {7, "No"},       {0, ""},        {99, ""},
    };
    QFile::remove(logEntorno());
    for (const auto& [codigo, palabra] : casos) {
        p.operador->respuestas = {codigo};
        EXPECT_EQ(ReportarError(*p.ctx, ErrorEjecucion(13, u"x"_qs), 3, u"R"_qs), codigo);
    }
    const QList<QByteArray> lineas = leer(logEntorno()).split('\n');
    // Nine reports append nine lines, and splitting on LF leaves one more, empty, piece.
    ASSERT_EQ(lineas.size(), static_cast<qsizetype>(casos.size() + 1));  // the last split is after the final LF
    EXPECT_TRUE(lineas.last().isEmpty());
    for (size_t i = 0; i < casos.size(); ++i) {
        SCOPED_TRACE(casos[i].first);
        EXPECT_TRUE(lineas[i].endsWith(" Respondi\xF3 : " + casos[i].second + "\r")) << lineas[i].constData();
    }
}

TEST_F(ReportarErrorTest, NumeroCeroNoPreguntaNiEscribePeroCreaElArchivo)
{
    ASSERT_FALSE(QFile::exists(logEntorno()));
    // Number 0 returns 0 without a box and writes nothing, yet the log file is still created,
    // empty.
    EXPECT_EQ(ReportarError(*p.ctx, ErrorEjecucion(0, u"nada"_qs), 18, u"Cfg"_qs), 0);
    EXPECT_TRUE(p.operador->cajas.empty());
    EXPECT_TRUE(QFile::exists(logEntorno()));
    EXPECT_EQ(QFileInfo(logEntorno()).size(), 0);
}

TEST_F(ReportarErrorTest, ElRegistroSeAgregaSinBorrarLoAnterior)
{
    {
        QFile f(logEntorno());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior\r\n");
    }
    p.operador->respuestas = {respuesta::Ignorar};
    // The log is appended to: the earlier content stays first and exactly one new line follows. An
    // empty origin does not stop the report.
    ReportarError(*p.ctx, errorDe(err::Desbordamiento, QString()));
    const QByteArray contenido = leer(logEntorno());
    EXPECT_TRUE(contenido.startsWith("anterior\r\n"));
    EXPECT_EQ(contenido.count("\r\n"), 2);
}

TEST_F(ReportarErrorTest, CarpetaSinEscrituraMuestraLaCajaYNoEscribe)
{
    QFile archivoComun(entorno.path() + u"/comun"_qs);
    ASSERT_TRUE(archivoComun.open(QIODevice::WriteOnly));
    archivoComun.close();
    // Root can write anywhere; a folder below a regular file cannot exist for anyone.
    const struct {
        QString carpeta, motivo;
    } casos[] = {
        {archivoComun.fileName(), archivoComun.fileName() + u" no es una carpeta"_qs},
        {archivoComun.fileName() + u"/sub"_qs, archivoComun.fileName() + u"/sub no es una carpeta"_qs},
        {entorno.path() + u"/no/existe"_qs, u"la carpeta "_qs + entorno.path() + u"/no/existe no existe"_qs},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(qPrintable(c.carpeta));
        // TEMP stays "x", so both variables are set and the rule picks TMP's unusable path.
        qputenv("TMP", c.carpeta.toLocal8Bit());
        p.operador->cajas.clear();
        p.operador->respuestas = {respuesta::Reintentar};
        // The line that cannot be written is not dropped without a word, for either way of writing it.
        const QString aviso =
            u"No se escribe en el registro de errores "_qs + c.carpeta + u"/RIZUD.LOG: "_qs + c.motivo + u".\n"_qs;
        testing::internal::CaptureStderr();
        EXPECT_EQ(ReportarError(*p.ctx, ErrorEjecucion(13, u"x"_qs)), respuesta::Reintentar);
        EXPECT_EQ(QString::fromStdString(testing::internal::GetCapturedStderr()), aviso);
        testing::internal::CaptureStderr();
        anotarEnRegistro(*p.ctx, u"R"_qs, u"sin pregunta"_qs);
        EXPECT_EQ(QString::fromStdString(testing::internal::GetCapturedStderr()), aviso);
        // Only ReportarError shows a box; anotarEnRegistro adds none.
        EXPECT_EQ(p.operador->cajas.size(), 1u);
        EXPECT_FALSE(QFile::exists(c.carpeta + u"/RIZUD.LOG"_qs));
    }
    // An unusable TMP does not fall back to the system folder.
    EXPECT_FALSE(QFile::exists(logSistema()));
}

TEST_F(ReportarErrorTest, DescripcionDeVariasLineasQuedaEnUnaLinea)
{
    p.operador->respuestas = {respuesta::Ignorar};
    // In the log, CRLF, LF and CR each become one blank and the trailing break is trimmed, leaving
    // one line with a single CR and LF; the box keeps the breaks.
    ReportarError(*p.ctx, ErrorEjecucion(20480, u"primera\r\nsegunda\nterc\rera\n"_qs), 18,
                  u"GActualizarDatoScript"_qs);
    ASSERT_EQ(p.operador->cajas.size(), 1u);
    EXPECT_TRUE(p.operador->cajas[0].texto.contains(u"primera\r\nsegunda"_qs));  // the box keeps them
    const QByteArray contenido = leer(logEntorno());
    EXPECT_EQ(contenido.count('\n'), 1);
    EXPECT_EQ(contenido.count('\r'), 1);
    EXPECT_TRUE(contenido.contains("Error (20480) primera segunda terc era Respondi\xF3 : Ignorar\r\n"))
        << contenido.constData();
}

TEST_F(ReportarErrorTest, AnotarEnRegistroUsaLaMismaFormaYRuta)
{
    // Written with the Cancelar code: the same line form as a report, the text trimmed, the answer
    // word taken from that code, and no box.
    anotarEnRegistro(*p.ctx, u"ObtenerCotizacion"_qs, u" Sin conexión con el servicio "_qs, respuesta::Cancelar);
    const QString linea = QString::fromLatin1(leer(logEntorno()));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d Rutina: - ObtenerCotizacion "
                                          "Mensaje Sin conexi\u00F3n con el servicio Respondi\u00F3 : Cancelar\r\n$"))
            .match(linea)
            .hasMatch())
        << qPrintable(linea);
    EXPECT_TRUE(p.operador->cajas.empty());
}

namespace {
// Looks at the log while the box waits for its answer.
class OperadorQueMiraElRegistro : public OperadorGuionado {
public:
    QString ruta;
    bool existiaConLaCaja = false;
    // Records, at the moment the box is requested, whether the log file already exists, then
    // answers as scripted.
    int mensaje(const QString& texto, int estilo, const QString& titulo) override
    {
        existiaConLaCaja = QFile::exists(ruta);
        return OperadorGuionado::mensaje(texto, estilo, titulo);
    }
};
}  // namespace

TEST_F(ReportarErrorTest, ElRegistroYaEstaAbiertoMientrasLaCajaEspera)
{
    auto op = std::make_unique<OperadorQueMiraElRegistro>();
    op->ruta = logEntorno();
    auto* mirador = op.get();
    p.ctx->reemplazarOperador(std::move(op));
    ASSERT_FALSE(QFile::exists(logEntorno()));
    ReportarError(*p.ctx, ErrorEjecucion(13, u"x"_qs));
    // True means the log file is created before the box is shown, not after the answer comes back.
    EXPECT_TRUE(mirador->existiaConLaCaja);
    EXPECT_EQ(mirador->cajas.size(), 1u);
}

namespace {
// Runs a test body in another working folder and comes back.
class CarpetaDeTrabajo {
public:
    // Changes the working folder for the object's lifetime; the destructor restores the previous
    // one even when an ASSERT ends the test early.
    explicit CarpetaDeTrabajo(const QString& carpeta) : anterior_(QDir::currentPath()) { QDir::setCurrent(carpeta); }
    ~CarpetaDeTrabajo() { QDir::setCurrent(anterior_); }

private:
    QString anterior_;
};
}  // namespace

TEST_F(ReportarErrorTest, UnaCarpetaSinBarraFinalUsaLaBarraDelSistema)
{
    CarpetaDeTrabajo trabajo(entorno.path());
    ASSERT_TRUE(QDir(entorno.path()).mkdir(u"relativa"_qs));
    for (const QString& carpeta : {u"relativa"_qs, u"."_qs}) {
        SCOPED_TRACE(qPrintable(carpeta));
        qputenv("TMP", carpeta.toLocal8Bit());
        // A relative TMP is joined with '/' and RIZUD.LOG without being made absolute, so the file
        // lands under the working folder; "." gives "./RIZUD.LOG".
        EXPECT_EQ(rutaRegistroErrores(*p.ctx), carpeta + u"/RIZUD.LOG"_qs);
        p.operador->respuestas = {respuesta::Ignorar};
        ReportarError(*p.ctx, ErrorEjecucion(13, u"x"_qs));
        EXPECT_TRUE(leer(entorno.path() + u'/' + carpeta + u"/RIZUD.LOG"_qs).endsWith("Ignorar\r\n"));
    }
    // No file whose name holds a backslash.
    for (const QString& nombre : QDir(entorno.path()).entryList(QDir::Files)) { EXPECT_FALSE(nombre.contains(u'\\')); }
}

TEST_F(ReportarErrorTest, UnFifoEnLaRutaNoDetieneElReporteNiSeEscribe)
{
    // A FIFO at the log path: the report must return its answer and show its box without blocking.
    ASSERT_EQ(mkfifo(QFile::encodeName(logEntorno()).constData(), 0666), 0);
    p.operador->respuestas = {respuesta::Reintentar};
    // Before, the open waited for a reader forever.
    EXPECT_EQ(ReportarError(*p.ctx, ErrorEjecucion(13, u"x"_qs)), respuesta::Reintentar);
    EXPECT_EQ(p.operador->cajas.size(), 1u);
    anotarEnRegistro(*p.ctx, u"R"_qs, u"sin pregunta"_qs);

    // A reader waiting on the FIFO gets nothing either.
    const int lector = ::open(QFile::encodeName(logEntorno()).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(lector, 0);
    p.operador->respuestas = {respuesta::Ignorar};
    EXPECT_EQ(ReportarError(*p.ctx, ErrorEjecucion(13, u"x"_qs)), respuesta::Ignorar);
    char buffer[16];
    EXPECT_LE(::read(lector, buffer, sizeof buffer), 0);
    ::close(lector);
}

TEST_F(ReportarErrorTest, UnEnlaceEnLaRutaNoSeSigue)
{
    QTemporaryDir ajena;
    const QString destino = ajena.path() + u"/ajeno.txt"_qs;
    {
        QFile f(destino);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("de otro\n");
    }
    // The log path is a symlink to another file; neither way of writing may follow it, so the
    // target keeps its content.
    ASSERT_TRUE(QFile::link(destino, logEntorno()));
    p.operador->respuestas = {respuesta::Ignorar};
    EXPECT_EQ(ReportarError(*p.ctx, ErrorEjecucion(13, u"x"_qs)), respuesta::Ignorar);
    anotarEnRegistro(*p.ctx, u"R"_qs, u"sin pregunta"_qs);
    EXPECT_EQ(leer(destino), QByteArray("de otro\n"));

    // A dangling link does not create its target.
    ASSERT_TRUE(QFile::remove(logEntorno()));
    const QString inexistente = ajena.path() + u"/nuevo.txt"_qs;
    // The link now points at a file that does not exist; writing must not create it.
    ASSERT_TRUE(QFile::link(inexistente, logEntorno()));
    ReportarError(*p.ctx, ErrorEjecucion(13, u"x"_qs));
    anotarEnRegistro(*p.ctx, u"R"_qs, u"sin pregunta"_qs);
    EXPECT_FALSE(QFile::exists(inexistente));
}

TEST_F(ReportarErrorTest, EnUnaCarpetaCompartidaElRegistroEsDelUsuario)
{
    // 01777 makes the folder writable by everyone with the sticky bit set; the log created there
    // must be readable and writable only by its owner, 0600.
    ASSERT_EQ(::chmod(QFile::encodeName(entorno.path()).constData(), 01777), 0);
    anotarEnRegistro(*p.ctx, u"R"_qs, u"x"_qs);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(logEntorno()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}
