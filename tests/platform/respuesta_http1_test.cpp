// Framing of HTTP/1.1 answers: every case is fed whole and also one byte at a
// time, since a TLS record may end anywhere.
#include "platform/respuesta_http1.h"

#include <gtest/gtest.h>

namespace {

using Estado = LectorRespuestaHttp::Estado;

// Everything the reader exposes after its last input, copied out so that the whole-buffer run and
// the byte-at-a-time run can each be compared with one expected Caso.
struct Resultado {
    Estado estado;
    int estadoHttp;
    QByteArray cuerpo;
    QString error;
};

// Builds a fresh reader with the given body limit on every call, so no state passes between cases
// or modes. In byte mode each byte is its own agregar call, so every split point falls once inside
// a status line, a header, a chunk size and a CRLF.
Resultado leer(const QByteArray& datos, bool cierra, qint64 limite, bool deAUno)
{
    LectorRespuestaHttp lector(limite);
    if (deAUno) {
        for (char c : datos) { lector.agregar(&c, 1); }
    } else {
        lector.agregar(datos.constData(), datos.size());
    }
    // The close is signalled only after all bytes have gone in, so a body framed by the close, or
    // a truncated one, is judged on the complete input.
    if (cierra) { lector.finDeConexion(); }
    return {lector.estado(), lector.estadoHttp(), lector.cuerpo(), lector.error()};
}

// estadoHttp is 0 where the failure lies in the status line or the headers. Body-framing errors
// keep the 200 already read. Every error case expects an empty body, so a failed read exposes no
// partial data.
struct Caso {
    const char* nombre;
    QByteArray datos;
    bool cierra;  // the server closes the connection after the bytes
    Estado estado;
    int estadoHttp;
    QByteArray cuerpo;
    const char* error;  // start of the cause, for errors
};

TEST(RespuestaHttp1, EnmarcaElCuerpoComoLoDeclaraLaRespuesta) {
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    // The chunked case traced: "4;x=1" drops the extension and takes 4 bytes, then hex D takes 13
    // more, giving the 17-byte JSON. The zero chunk ends the body, and the trailer "X-Fin" is
    // consumed but kept out of the body. The limit of 1024 is far above every body here, so no
    // case reaches it.
    const Caso casos[] = {
        {"con longitud", ok + "Content-Length: 5\r\n\r\nhola!", false, Estado::Completa, 200, "hola!", ""},
        {"lo que sigue a la longitud no es cuerpo", ok + "Content-Length: 2\r\n\r\nabcd", false, Estado::Completa, 200,
         "ab", ""},
        {"longitud repetida e igual", ok + "Content-Length: 2\r\nContent-Length: 2, 2\r\n\r\nab", false,
         Estado::Completa, 200, "ab", ""},
        {"a trozos con extension y anexos",
         ok + "Transfer-Encoding: chunked\r\n\r\n4;x=1\r\n{\"ve\r\nD\r\nnta\": 1060.5}\r\n0\r\nX-Fin: 1\r\n\r\n", false,
         Estado::Completa, 200, "{\"venta\": 1060.5}", ""},
        {"a trozos gana a la longitud", ok + "Content-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n",
         false, Estado::Completa, 200, "ab", ""},
        {"hasta el cierre", ok + "Connection: close\r\n\r\nfin por cierre", true, Estado::Completa, 200,
         "fin por cierre", ""},
        {"solo LF", "HTTP/1.0 200 OK\nContent-Length: 2\n\nab", false, Estado::Completa, 200, "ab", ""},
        {"respuestas 1xx previas", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early\r\nLink: x\r\n\r\n" + ok +
         "Content-Length: 1\r\n\r\nz", false, Estado::Completa, 200, "z", ""},
        {"204 sin cuerpo", "HTTP/1.1 204 No Content\r\n\r\n", false, Estado::Completa, 204, "", ""},
        {"500 con cuerpo", "HTTP/1.1 500 Error\r\nContent-Length: 3\r\n\r\nmal", false, Estado::Completa, 500, "mal", ""},
        {"incompleta sigue esperando", ok + "Content-Length: 10\r\n\r\nabc", false, Estado::Faltan, 200, "abc", ""},

        {"cierre sin responder", "", true, Estado::Error, 0, "", "el servidor cerró la conexión sin responder"},
        {"cierre en los encabezados", "HTTP/1.1 200 OK\r\nContent-", true, Estado::Error, 0, "",
         "respuesta HTTP no válida"},
        {"cierre antes del final", ok + "Content-Length: 10\r\n\r\nabc", true, Estado::Error, 200, "",
         "error al recibir la respuesta"},
        {"cierre en un trozo", ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nab", true, Estado::Error, 200, "",
         "error al recibir la respuesta"},
        {"no es HTTP", "SSH-2.0-OpenSSH_9.2\r\n\r\n", false, Estado::Error, 0, "", "respuesta HTTP no válida"},
        {"estado no numerico", "HTTP/1.1 2x0 OK\r\n\r\n", false, Estado::Error, 0, "", "respuesta HTTP no válida"},
        {"longitudes distintas", ok + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nabc", false, Estado::Error, 0,
         "", "respuesta HTTP no válida"},
        {"longitud negativa", ok + "Content-Length: -1\r\n\r\n", false, Estado::Error, 0, "",
         "respuesta HTTP no válida"},
        {"encabezado plegado", ok + "X-A: 1\r\n  sigue\r\n\r\n", false, Estado::Error, 0, "",
         "respuesta HTTP no válida"},
        {"tamano de trozo no hexadecimal", ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", false, Estado::Error,
         200, "", "respuesta HTTP no válida"},
        {"trozo sin su fin", ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nabcd\r\n", false, Estado::Error, 200, "",
         "respuesta HTTP no válida"},
        {"cambio de protocolo", "HTTP/1.1 101 Switching\r\n\r\n", false, Estado::Error, 0, "",
         "respuesta HTTP no válida"},
    };
    // Each case runs whole and byte by byte, and SCOPED_TRACE labels the mode so a failure shows
    // which split broke.
    for (const Caso& c : casos) {
        for (bool deAUno : {false, true}) {
            SCOPED_TRACE(std::string(c.nombre) + (deAUno ? " (de a un byte)" : ""));
            const Resultado r = leer(c.datos, c.cierra, 1024, deAUno);
            // The reader's own error text is streamed on a mismatch, which usually names the cause
            // directly.
            EXPECT_EQ(r.estado, c.estado) << r.error.toStdString();
            EXPECT_EQ(r.estadoHttp, c.estadoHttp);
            EXPECT_EQ(r.cuerpo, c.cuerpo);
            if (c.estado == Estado::Error) {
                // Only the start is compared, because the reader may append detail after the
                // cause, as the header-length test shows.
                EXPECT_TRUE(r.error.startsWith(QString::fromUtf8(c.error))) << r.error.toStdString();
            } else {
                EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
            }
        }
    }
}

// With a limit of 4, exactly 4 body bytes pass and a fifth fails under every framing. A declared
// length or chunk size above the limit must fail before any body bytes arrive, including values as
// large as the "enorme" cases.
TEST(RespuestaHttp1, UnCuerpoMayorQueElLimiteSeRechazaSinGuardarlo) {
    // The message includes the limit, 4 here, so the comparison is exact and not a prefix.
    const QString demasiado = QStringLiteral("respuesta demasiado grande (más de 4 bytes)");
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    struct CasoLimite { const char* nombre; QByteArray datos; bool cierra; Estado estado; };
    const CasoLimite casos[] = {
        {"justo con longitud", ok + "Content-Length: 4\r\n\r\nabcd", false, Estado::Completa},
        {"declarado de mas", ok + "Content-Length: 5\r\n\r\n", false, Estado::Error},
        {"declarado enorme", ok + "Content-Length: 99999999999999999\r\n\r\n", false, Estado::Error},
        {"justo hasta el cierre", ok + "\r\nabcd", true, Estado::Completa},
        {"de mas hasta el cierre", ok + "\r\nabcde", true, Estado::Error},
        {"justo a trozos", ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nab\r\n2\r\ncd\r\n0\r\n\r\n", false,
         Estado::Completa},
        {"de mas a trozos", ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nab\r\n3\r\ncde\r\n0\r\n\r\n", false,
         Estado::Error},
        {"trozo enorme", ok + "Transfer-Encoding: chunked\r\n\r\nfffffffffffffff\r\n", false, Estado::Error},
    };
    for (const CasoLimite& c : casos) {
        for (bool deAUno : {false, true}) {
            SCOPED_TRACE(std::string(c.nombre) + (deAUno ? " (de a un byte)" : ""));
            const Resultado r = leer(c.datos, c.cierra, 4, deAUno);
            EXPECT_EQ(r.estado, c.estado) << r.error.toStdString();
            if (c.estado == Estado::Error) {
                EXPECT_EQ(r.error, demasiado);
                // A rejected body must not be kept, even the part that arrived before the limit
                // was passed.
                EXPECT_TRUE(r.cuerpo.isEmpty());
            } else {
                EXPECT_EQ(r.cuerpo.size(), 4);
            }
        }
    }
}

// Each line is 1013 bytes (11 for the name, 1000 filler, 2 for CRLF), so 100 of them come to about
// 101 KB. The loop stops at the first result other than Faltan, and the reader must stop waiting
// and fail with the header-length cause before it runs out of lines.
TEST(RespuestaHttp1, EncabezadosInterminablesSeRechazan) {
    // A server that never ends its headers cannot make the reader keep them all.
    LectorRespuestaHttp lector(1024);
    lector.agregar("HTTP/1.1 200 OK\r\n", 17);
    const QByteArray linea = "X-Relleno: " + QByteArray(1000, 'a') + "\r\n";
    Estado e = Estado::Faltan;
    for (int i = 0; i < 100 && e == Estado::Faltan; ++i) { e = lector.agregar(linea.constData(), linea.size()); }
    EXPECT_EQ(e, Estado::Error);
    EXPECT_TRUE(lector.error().startsWith("respuesta HTTP no válida (encabezados demasiado largos")) << lector.error().toStdString();
}

}  // namespace
