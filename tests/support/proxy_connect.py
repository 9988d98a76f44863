#!/usr/bin/env python3
"""Loopback CONNECT proxy for tests (Python standard library only).

Answers only CONNECT: opens a TCP connection to the host and port asked, answers
"200 Connection established" and copies bytes both ways until either side
closes. With --user and --password the request must carry the matching
"Proxy-Authorization: Basic ..." header, otherwise the answer is 407 with
"Proxy-Authenticate: Basic". Anything but CONNECT gets 405. With --drop, every
CONNECT is read and the connection closed without an answer (logged with status 0).

Every CONNECT is appended to the --log file as one line, before the answer:
"<host:port> auth=<yes|no> <status>", so a test that reads the file after its
request finished sees every tunnel asked.

The chosen port is the first line on standard output, written once the socket
listens. Example:

    python3 proxy_connect.py --port 0 --log tuneles.txt --user ana --password secreto
"""
import argparse
import base64
import socket
import socketserver
import threading


class Manejador(socketserver.BaseRequestHandler):
    def _cabecera(self):
        datos = b""
        while b"\r\n\r\n" not in datos:
            parte = self.request.recv(4096)
            if not parte or len(datos) > 65536:
                return None
            datos += parte
        return datos.split(b"\r\n\r\n", 1)[0].decode("latin-1")

    def _anotar(self, destino, autenticado, estado):
        with self.server.candado:
            with open(self.server.registro, "a", encoding="utf-8") as f:
                f.write("%s auth=%s %d\n" % (destino, "yes" if autenticado else "no", estado))

    def _responder(self, estado, texto, extra=""):
        self.request.sendall(("HTTP/1.1 %d %s\r\n%sContent-Length: 0\r\n\r\n" % (estado, texto, extra)).encode("latin-1"))

    def handle(self):
        self.request.settimeout(30)
        cabecera = self._cabecera()
        if cabecera is None:
            return
        lineas = cabecera.split("\r\n")
        partes = lineas[0].split(" ")
        if len(partes) != 3 or partes[0] != "CONNECT":
            self._responder(405, "Method Not Allowed")
            return
        destino = partes[1]
        campos = {}
        for linea in lineas[1:]:
            nombre, _, valor = linea.partition(":")
            campos[nombre.strip().lower()] = valor.strip()
        autenticado = campos.get("proxy-authorization") == self.server.credencial
        if self.server.cortar:
            self._anotar(destino, autenticado, 0)
            return
        if self.server.credencial and not autenticado:
            self._anotar(destino, False, 407)
            self._responder(407, "Proxy Authentication Required", 'Proxy-Authenticate: Basic realm="prueba"\r\n')
            return
        host, _, puerto = destino.rpartition(":")
        try:
            remoto = socket.create_connection((host.strip("[]"), int(puerto)), timeout=10)
        except (OSError, ValueError):
            self._anotar(destino, autenticado, 502)
            self._responder(502, "Bad Gateway")
            return
        self._anotar(destino, autenticado, 200)
        self.request.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
        self.request.settimeout(None)
        remoto.settimeout(None)

        def copiar(origen, hacia):
            try:
                while True:
                    datos = origen.recv(65536)
                    if not datos:
                        break
                    hacia.sendall(datos)
            except OSError:
                pass
            finally:
                try:
                    hacia.shutdown(socket.SHUT_WR)
                except OSError:
                    pass

        otro = threading.Thread(target=copiar, args=(remoto, self.request), daemon=True)
        otro.start()
        copiar(self.request, remoto)
        otro.join()
        remoto.close()


class Proxy(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--port", type=int, default=0, help="0 picks a free port")
    p.add_argument("--log", required=True, help="file that gets one line per CONNECT")
    p.add_argument("--user", help="with --password: the credentials the proxy asks for")
    p.add_argument("--password")
    p.add_argument("--drop", action="store_true", help="close every CONNECT without answering")
    args = p.parse_args()

    servidor = Proxy(("127.0.0.1", args.port), Manejador)
    servidor.candado = threading.Lock()
    servidor.registro = args.log
    servidor.credencial = None
    servidor.cortar = args.drop
    if args.user is not None:
        par = ("%s:%s" % (args.user, args.password or "")).encode("utf-8")
        servidor.credencial = "Basic " + base64.b64encode(par).decode("ascii")
    open(args.log, "w").close()
    print(servidor.server_address[1], flush=True)
    try:
        servidor.serve_forever(poll_interval=0.2)
    except KeyboardInterrupt:
        pass
    finally:
        servidor.server_close()


if __name__ == "__main__":
    main()
