#!/usr/bin/env python3
"""Local HTTPS server for tests and benchmarks (Python standard library only).

HTTP/1.1 with keep-alive and a Content-Length on every answer (unless a route
asks for "no_content_length": true, which answers without a length and closes
the connection). Each path's answer comes from a JSON routes file:

    {"/v1/dolares/oficial": {"status": 200, "body": "{\"venta\": 1060.5}", "delay_ms": 0},
     "/colgada": {"status": "hang"}}

A path that is not in the file answers 404. A route with "bodies": [b1, b2, ...]
answers them in turn, one per request to that path (for runs that must each find
new prices). A route {"echo_header": "Authorization"}
answers 200 with that request header's value as its body (empty when absent). "status": "hang" never answers
(for time-out tests). A route {"raw": "..."} writes that text as it is, in
place of a whole HTTP answer (no status line for HTTP/0.9, a header too large),
then closes the connection. --delay-ms adds a wait before every answer (on top of a
route's own delay_ms).

GET /__stats answers {"connections": c, "resumed": r, "requests": n,
"failed_handshakes": f, "max_concurrent": m}: c counts the TLS connections that
carried at least one request other than /__stats, r how many of those resumed an
earlier TLS session (no full handshake), n the requests other than /__stats, f
the handshakes that failed (for instance a client that does not trust the
certificate), m the most requests that were being answered at the same moment.

The chosen port is the first line on standard output, written once the socket
listens. Example:

    python3 servidor_https.py --port 0 --cert cert.pem --key key.pem --routes rutas.json
"""
import argparse
import http.server
import json
import socket
import ssl
import sys
import threading
import time


class Estadisticas:
    def __init__(self):
        self.lock = threading.Lock()
        self.connections = 0
        self.resumed = 0
        self.requests = 0
        self.failed_handshakes = 0
        self.in_flight = 0
        self.max_concurrent = 0

    def como_json(self):
        with self.lock:
            return {"connections": self.connections, "resumed": self.resumed,
                    "requests": self.requests, "failed_handshakes": self.failed_handshakes,
                    "max_concurrent": self.max_concurrent}


class Manejador(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "ServidorPrueba/1.0"
    sys_version = ""

    def log_message(self, format, *args):  # quiet
        pass

    def _contar(self):
        est = self.server.estadisticas
        with est.lock:
            est.requests += 1
            # One handler serves every request of its connection.
            if not getattr(self, "_contada", False):
                self._contada = True
                est.connections += 1
                if self.connection.session_reused:
                    est.resumed += 1

    def _responder(self, status, body, sin_longitud=False):
        datos = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "application/json; charset=utf-8")
        if sin_longitud:
            # The body ends when the connection closes: the client cannot know its size in advance.
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(len(datos)))
        # Headers and body leave in one write: in two, the body would wait for the
        # client's delayed ACK of the headers (about 40 ms) on every answer.
        self._headers_buffer.append(b"\r\n")
        self._headers_buffer.append(datos)
        self.flush_headers()

    def do_GET(self):
        ruta = self.path.split("?", 1)[0]
        if ruta == "/__stats":
            self._responder(200, json.dumps(self.server.estadisticas.como_json()))
            return
        self._contar()
        est = self.server.estadisticas
        with est.lock:
            est.in_flight += 1
            est.max_concurrent = max(est.max_concurrent, est.in_flight)
        try:
            self._atender(ruta)
        finally:
            with est.lock:
                est.in_flight -= 1

    def _atender(self, ruta):
        respuesta = self.server.rutas.get(ruta)
        espera = self.server.delay_ms + (respuesta or {}).get("delay_ms", 0)
        if respuesta is not None and respuesta.get("status") == "hang":
            # Never answer; the connection stays open until the client gives up.
            while not self.server.terminando.wait(1.0):
                pass
            self.close_connection = True
            return
        if espera:
            time.sleep(espera / 1000.0)
        if respuesta is None:
            self._responder(404, json.dumps({"error": "no encontrado", "ruta": ruta}))
        elif respuesta.get("raw") is not None:
            self.wfile.write(respuesta["raw"].encode("latin-1"))
            self.wfile.flush()
            self.close_connection = True
        elif respuesta.get("echo_header"):
            self._responder(200, self.headers.get(respuesta["echo_header"], ""))
        else:
            self._responder(int(respuesta.get("status", 200)), self._cuerpo(ruta, respuesta),
                            bool(respuesta.get("no_content_length", False)))

    def _cuerpo(self, ruta, respuesta):
        cuerpos = respuesta.get("bodies")
        if not cuerpos:
            return respuesta.get("body", "")
        with self.server.estadisticas.lock:
            turno = self.server.turnos.get(ruta, 0)
            self.server.turnos[ruta] = turno + 1
        return cuerpos[turno % len(cuerpos)]


class ServidorHttps(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, direccion, contexto, rutas, delay_ms, close_after_handshake=False):
        self.contexto = contexto
        self.close_after_handshake = close_after_handshake
        self.rutas = rutas
        self.delay_ms = delay_ms
        self.estadisticas = Estadisticas()
        self.turnos = {}  # path -> requests answered, for "bodies"
        self.terminando = threading.Event()
        super().__init__(direccion, Manejador)

    def finish_request(self, request, client_address):
        # The TLS handshake runs here, in the connection's own thread, so a
        # client that stalls or fails it never blocks the accepting thread.
        try:
            request.settimeout(30)
            # Each answer is one write; nothing is gained by holding it back.
            request.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            seguro = self.contexto.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            with self.estadisticas.lock:
                self.estadisticas.failed_handshakes += 1
            return
        if self.close_after_handshake:
            # Gone before the request: the client's writes meet a reset connection.
            seguro.close()
            return
        try:
            seguro.settimeout(None)
            super().finish_request(seguro, client_address)
        except (ssl.SSLError, OSError):
            pass
        finally:
            try:
                seguro.close()
            except OSError:
                pass


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, default=0, help="0 picks a free port")
    p.add_argument("--cert", required=True, help="PEM certificate (chain) of the server")
    p.add_argument("--key", required=True, help="PEM private key")
    p.add_argument("--delay-ms", type=int, default=0, help="wait before every answer")
    p.add_argument("--routes", help="JSON file: path -> {status, body, delay_ms}")
    p.add_argument("--close-after-handshake", action="store_true",
                   help="close every connection right after its TLS handshake, before reading")
    args = p.parse_args()

    rutas = {}
    if args.routes:
        with open(args.routes, encoding="utf-8") as f:
            rutas = json.load(f)

    contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    contexto.load_cert_chain(args.cert, args.key)
    contexto.set_alpn_protocols(["http/1.1"])

    servidor = ServidorHttps((args.host, args.port), contexto, rutas, args.delay_ms, args.close_after_handshake)
    print(servidor.server_address[1], flush=True)
    try:
        servidor.serve_forever(poll_interval=0.2)
    except KeyboardInterrupt:
        pass
    finally:
        servidor.terminando.set()
        servidor.server_close()


if __name__ == "__main__":
    main()
