#!/usr/bin/env python3
"""Scripted SQL Server for tests: the TDS 7.4 protocol on 127.0.0.1 (standard library only).

It accepts a client (FreeTDS through unixODBC) as SQL Server does: pre-login,
optionally the TLS handshake carried inside pre-login packets (then the login
alone, or the whole session, encrypted), the login with its acknowledgement and
environment changes, SQL batches, RPC requests and attention (cancel) requests.
Every request is written to the log as one JSON line, exactly as received, and
answered from the script, a JSON file:

    {"logins": {"EMPRESA": "EMPRESA"},          # user -> password; others get 18456
     "databases": ["EMPRESA", "RI_RERIROZAZORI"],  # others get 4060 (login) or 911 (USE)
     "encryption": "no",                        # "no" | "login" | "all": pre-login answer
     "rules": [
       {"match": "select  getDate\\(\\) as fecha", "answer": [
          {"columns": [["fecha", "datetime"]], "rows": [["2026-12-13T10:30:00"]]}]},
       {"rpc": "sp_grabarCotizacion", "answer": [{"count": 1}], "status": 0}
     ]}

A rule's "match" is a regular expression that must match a batch's whole text
(dot matches line ends); "rpc" names a procedure (letter case ignored). The first
rule that matches answers; "times": n lets a rule answer n requests only. A
request that no rule matches is answered with error 50000 naming it (and logged
as "unmatched"), so that a test fails loudly on a statement it did not expect.

An answer is a list of results, one per statement, each ended by its DONE token
(DONEINPROC inside a procedure) with the flags SQL Server sets: DONE_MORE on all
but the last, DONE_COUNT when it has a row count, DONE_ERROR after an error.
A result may hold:
    "messages": [{"number": 2627, "class": 14, "state": 1, "message": "...",
                  "proc": "", "line": 1}, ...]   class > 10: an error, else information
    "columns": [["name", "type"], ...], "rows": [[value, ...], ...]
        types: int, bigint, smallint, bit, float, money, decimal(p,s), datetime,
        varchar(n), nvarchar(n); null is None; money and decimal as texts
    "count": n
    "deadlock": true          error 1205, the deadlock victim's
    "close": true             the result's messages and rows are sent without its DONE and
                              the connection is closed: an answer cut in the middle
    "stall": true             nothing more is sent until the client cancels (attention)
A rule may add "status": n (RETURNSTATUS of a procedure) and "outputs":
[["@name", "type", value], ...] (output parameters, RETURNVALUE tokens).

USE [name] and the driver's SET statements are answered as SQL Server does when
no rule takes them. BEGIN/COMMIT/ROLLBACK TRANSACTION at the start of a batch send
the transaction's environment change.

The chosen port is the first line on standard output, written once the socket
listens. Example:

    python3 servidor_tds.py --port 0 --script guion.json --log registro.jsonl \\
        [--cert servidor.pem --key servidor.key]
"""
import argparse
import datetime
import decimal
import json
import re
import select
import socket
import ssl
import struct
import sys
import threading

# Packet types.
SQL_BATCH, RPC, REPLY, ATTENTION, LOGIN7, PRELOGIN = 0x01, 0x03, 0x04, 0x06, 0x10, 0x12
EOM = 0x01
# Tokens.
COLMETADATA, ROW, ERROR, INFO, LOGINACK, ENVCHANGE = 0x81, 0xD1, 0xAA, 0xAB, 0xAD, 0xE3
DONE, DONEPROC, DONEINPROC, RETURNSTATUS, RETURNVALUE, FEATUREEXTACK = 0xFD, 0xFE, 0xFF, 0x79, 0xAC, 0xAE
DONE_MORE, DONE_ERROR, DONE_INXACT, DONE_COUNT, DONE_ATTN = 0x01, 0x02, 0x04, 0x10, 0x20
# Pre-login encryption values.
ENCRYPT_OFF, ENCRYPT_ON, ENCRYPT_NOT_SUP, ENCRYPT_REQ = 0, 1, 2, 3

SERVIDOR = "SQLPRUEBA"
SPID = 53
# Modern_Spanish_CI_AS: LCID 0x0C0A, case-, kana- and width-insensitive; code page 1252.
COLACION = bytes([0x0A, 0x0C, 0xD0, 0x00, 0x00])
PROCEDIMIENTOS_SISTEMA = {1: "sp_cursor", 2: "sp_cursoropen", 3: "sp_cursorprepare", 4: "sp_cursorexecute",
                          5: "sp_cursorprepexec", 6: "sp_cursorunprepare", 7: "sp_cursorfetch",
                          8: "sp_cursoroption", 9: "sp_cursorclose", 10: "sp_executesql", 11: "sp_prepare",
                          12: "sp_execute", 13: "sp_prepexec", 14: "sp_prepexecrpc", 15: "sp_unprepare"}


class Cerrada(Exception):
    """The client closed the connection (or the script closed it)."""


# --------------------------------------------------------------------------
# Encoding of values


def b_varchar(texto):
    datos = texto.encode("utf-16-le")
    return bytes([len(texto)]) + datos


def us_varchar(texto):
    return struct.pack("<H", len(texto)) + texto.encode("utf-16-le")


def tipo_columna(tipo):
    """(TYPE_INFO bytes, encoder of a value) of a type name."""
    t = tipo.lower().replace(" ", "")
    m = re.fullmatch(r"(decimal|numeric)\((\d+),(\d+)\)", t)
    if m:
        precision, escala = int(m.group(2)), int(m.group(3))
        largo = 5 if precision <= 9 else 9 if precision <= 19 else 13 if precision <= 28 else 17
        codigo = 0x6A if m.group(1) == "decimal" else 0x6C

        def decimal_(v):
            if v is None:
                return b"\x00"
            n = int((decimal.Decimal(str(v)) * (10 ** escala)).to_integral_value(decimal.ROUND_HALF_EVEN))
            return bytes([largo, 1 if n >= 0 else 0]) + abs(n).to_bytes(largo - 1, "little")
        return bytes([codigo, largo, precision, escala]), decimal_
    m = re.fullmatch(r"(n?varchar)\((\d+)\)", t)
    if m:
        ancho = m.group(1) == "nvarchar"
        maximo = int(m.group(2)) * (2 if ancho else 1)

        def texto_(v):
            if v is None:
                return b"\xff\xff"
            datos = str(v).encode("utf-16-le" if ancho else "cp1252")
            return struct.pack("<H", len(datos)) + datos
        return bytes([0xE7 if ancho else 0xA7]) + struct.pack("<H", maximo) + COLACION, texto_
    enteros = {"tinyint": (1, "<B"), "smallint": (2, "<h"), "int": (4, "<i"), "bigint": (8, "<q")}
    if t in enteros:
        largo, formato = enteros[t]
        return bytes([0x26, largo]), lambda v: b"\x00" if v is None else bytes([largo]) + struct.pack(formato, int(v))
    if t == "bit":
        return bytes([0x68, 1]), lambda v: b"\x00" if v is None else bytes([1, 1 if v else 0])
    if t == "float":
        return bytes([0x6D, 8]), lambda v: b"\x00" if v is None else b"\x08" + struct.pack("<d", float(v))
    if t == "money":
        def moneda(v):
            if v is None:
                return b"\x00"
            n = int((decimal.Decimal(str(v)) * 10000).to_integral_value(decimal.ROUND_HALF_EVEN))
            return b"\x08" + struct.pack("<iI", n >> 32, n & 0xFFFFFFFF)
        return bytes([0x6E, 8]), moneda
    if t == "datetime":
        def fecha(v):
            if v is None:
                return b"\x00"
            d = datetime.datetime.fromisoformat(str(v))
            dias = (d.date() - datetime.date(1900, 1, 1)).days
            segundos = d.hour * 3600 + d.minute * 60 + d.second
            tics = segundos * 300 + round(d.microsecond * 300 / 1000000)
            return b"\x08" + struct.pack("<iI", dias, tics)
        return bytes([0x6F, 8]), fecha
    raise ValueError("tipo de columna desconocido en el guion: " + tipo)


# --------------------------------------------------------------------------
# Decoding of request parameters (RPC)


class Lector:
    def __init__(self, datos, pos=0):
        self.datos, self.pos = datos, pos

    def tomar(self, n):
        if self.pos + n > len(self.datos):
            raise ValueError("paquete corto")
        parte = self.datos[self.pos:self.pos + n]
        self.pos += n
        return parte

    def u8(self):
        return self.tomar(1)[0]

    def u16(self):
        return struct.unpack("<H", self.tomar(2))[0]

    def u32(self):
        return struct.unpack("<I", self.tomar(4))[0]

    def texto(self, caracteres):
        return self.tomar(caracteres * 2).decode("utf-16-le")

    def plp(self):
        total = struct.unpack("<Q", self.tomar(8))[0]
        if total == 0xFFFFFFFFFFFFFFFF:
            return None
        partes = []
        while True:
            n = self.u32()
            if n == 0:
                return b"".join(partes)
            partes.append(self.tomar(n))


def leer_parametro(r):
    """One RPC parameter: {"name", "output", "type", "value"} with the value as text."""
    nombre = r.texto(r.u8())
    estado = r.u8()
    codigo = r.u8()
    p = {"name": nombre, "output": bool(estado & 1)}
    if codigo in (0x26, 0x68, 0x6D, 0x6E, 0x6F, 0x6A, 0x6C, 0x2A, 0x28):
        maximo = r.u8() if codigo != 0x28 else 0
        if codigo in (0x6A, 0x6C):
            precision, escala = r.u8(), r.u8()
            p["type"] = "%s(%d,%d)" % ("decimal" if codigo == 0x6A else "numeric", precision, escala)
        elif codigo == 0x2A:
            p["type"] = "datetime2(%d)" % maximo
        n = r.u8()
        datos = r.tomar(n)
        if codigo == 0x26:
            p["type"] = {1: "tinyint", 2: "smallint", 4: "int", 8: "bigint"}[maximo]
            p["value"] = None if n == 0 else int.from_bytes(datos, "little", signed=maximo > 1)
        elif codigo == 0x68:
            p["type"] = "bit"
            p["value"] = None if n == 0 else bool(datos[0])
        elif codigo == 0x6D:
            p["type"] = "float" if maximo == 8 else "real"
            p["value"] = None if n == 0 else struct.unpack("<d" if n == 8 else "<f", datos)[0]
        elif codigo == 0x6E:
            p["type"] = "money" if maximo == 8 else "smallmoney"
            if n == 0:
                p["value"] = None
            else:
                v = struct.unpack("<i", datos)[0] if n == 4 else (struct.unpack("<iI", datos)[0] << 32) + \
                    struct.unpack("<iI", datos)[1]
                p["value"] = str(decimal.Decimal(v) / 10000)
        elif codigo == 0x6F:
            p["type"] = "datetime" if maximo == 8 else "smalldatetime"
            if n == 0:
                p["value"] = None
            else:
                dias, tics = struct.unpack("<iI", datos)
                p["value"] = (datetime.datetime(1900, 1, 1) + datetime.timedelta(
                    days=dias, milliseconds=round(tics * 1000 / 300))).isoformat(timespec="milliseconds")
        elif codigo in (0x6A, 0x6C):
            if n == 0:
                p["value"] = None
            else:
                v = int.from_bytes(datos[1:], "little") * (1 if datos[0] else -1)
                p["value"] = str(decimal.Decimal(v).scaleb(-escala))
        else:
            p["value"] = None if n == 0 else datos.hex()
        return p
    if codigo in (0xE7, 0xA7, 0xEF, 0xAF, 0xA5, 0xAD):
        maximo = r.u16()
        ancho = codigo in (0xE7, 0xEF)
        nombre_tipo = {0xE7: "nvarchar", 0xA7: "varchar", 0xEF: "nchar", 0xAF: "char",
                       0xA5: "varbinary", 0xAD: "binary"}[codigo]
        if codigo not in (0xA5, 0xAD):
            r.tomar(5)  # collation
        if maximo == 0xFFFF:
            p["type"] = nombre_tipo + "(max)"
            datos = r.plp()
        else:
            p["type"] = "%s(%d)" % (nombre_tipo, maximo // 2 if ancho else maximo)
            n = r.u16()
            datos = None if n == 0xFFFF else r.tomar(n)
        if datos is None:
            p["value"] = None
        elif codigo in (0xA5, 0xAD):
            p["value"] = datos.hex()
        else:
            p["value"] = datos.decode("utf-16-le" if ancho else "cp1252")
        return p
    if codigo in (0x63, 0x23, 0x22):  # ntext, text, image: 4-byte lengths
        r.u32()
        if codigo != 0x22:
            r.tomar(5)  # collation
        p["type"] = {0x63: "ntext", 0x23: "text", 0x22: "image"}[codigo]
        n = r.u32()
        datos = None if n == 0xFFFFFFFF else r.tomar(n)
        p["value"] = None if datos is None else datos.hex() if codigo == 0x22 else \
            datos.decode("utf-16-le" if codigo == 0x63 else "cp1252")
        return p
    if codigo in (0x30, 0x34, 0x38, 0x7F, 0x32):  # fixed-length integers and bit
        largo = {0x30: 1, 0x34: 2, 0x38: 4, 0x7F: 8, 0x32: 1}[codigo]
        p["type"] = {0x30: "tinyint", 0x34: "smallint", 0x38: "int", 0x7F: "bigint", 0x32: "bit"}[codigo]
        p["value"] = int.from_bytes(r.tomar(largo), "little", signed=codigo not in (0x30, 0x32))
        return p
    raise ValueError("tipo de parámetro no previsto: 0x%02X" % codigo)


# --------------------------------------------------------------------------
# Tokens


def token_largo(codigo, cuerpo):
    return bytes([codigo]) + struct.pack("<H", len(cuerpo)) + cuerpo


def mensaje(m):
    clase = int(m.get("class", 16))
    cuerpo = struct.pack("<iBB", int(m["number"]), int(m.get("state", 1)), clase) + us_varchar(m.get("message", "")) + \
        b_varchar(SERVIDOR) + b_varchar(m.get("proc", "")) + struct.pack("<i", int(m.get("line", 1)))
    return token_largo(ERROR if clase > 10 else INFO, cuerpo)


def done(codigo, estado, filas=0):
    return bytes([codigo]) + struct.pack("<HHQ", estado, 0xC1, filas)


def envchange(tipo, nuevo, anterior):
    return token_largo(ENVCHANGE, bytes([tipo]) + nuevo + anterior)


def envchange_texto(tipo, nuevo, anterior):
    return envchange(tipo, b_varchar(nuevo), b_varchar(anterior))


def resultado(columnas, filas):
    tipos = [tipo_columna(t) for _, t in columnas]
    meta = bytes([COLMETADATA]) + struct.pack("<H", len(columnas))
    for (nombre, _), (info, _) in zip(columnas, tipos):
        meta += struct.pack("<IH", 0, 0x0009) + info + b_varchar(nombre)  # nullable, updatable unknown
    datos = b"".join(bytes([ROW]) + b"".join(cod(v) for (_, cod), v in zip(tipos, fila)) for fila in filas)
    return meta + datos


DEADLOCK = {"number": 1205, "class": 13, "state": 51,
            "message": "Transaction (Process ID %d) was deadlocked on lock resources with another process and "
                       "has been chosen as the deadlock victim. Rerun the transaction." % SPID}


# --------------------------------------------------------------------------
# Connection


class Conexion:
    def __init__(self, servidor, sock, numero):
        self.servidor, self.sock, self.numero = servidor, sock, numero
        self.tls = None          # ssl.SSLObject while the session is encrypted
        self.entrada = self.salida = None
        self.pendiente = b""     # bytes read from the socket but not used yet (plain mode)
        self.tamanio_paquete = 4096
        self.base = "master"
        self.transaccion = 0
        self.id_paquete = 1

    # Raw bytes ---------------------------------------------------------------

    def _recibir_crudo(self, n):
        while len(self.pendiente) < n:
            datos = self.sock.recv(65536)
            if not datos:
                raise Cerrada()
            self.pendiente += datos
        parte, self.pendiente = self.pendiente[:n], self.pendiente[n:]
        return parte

    def _recibir(self, n):
        if not self.tls:
            return self._recibir_crudo(n)
        partes = b""
        while len(partes) < n:
            try:
                partes += self.tls.read(n - len(partes))
            except ssl.SSLWantReadError:
                datos = self.pendiente or self.sock.recv(65536)
                self.pendiente = b""
                if not datos:
                    raise Cerrada()
                self.entrada.write(datos)
            except ssl.SSLZeroReturnError:
                raise Cerrada()
        return partes

    def _enviar(self, datos):
        if self.tls:
            self.tls.write(datos)
            datos = self.salida.read()
        self.sock.sendall(datos)

    # Packets -----------------------------------------------------------------

    def recibir_mensaje(self):
        """(type, payload) of one whole message (its packets up to EOM)."""
        tipo, cuerpo = None, b""
        while True:
            cabecera = self._recibir(8)
            t, estado, largo = cabecera[0], cabecera[1], struct.unpack(">H", cabecera[2:4])[0]
            tipo = t if tipo is None else tipo
            cuerpo += self._recibir(largo - 8)
            if estado & EOM:
                return tipo, cuerpo

    def paquetes(self, tipo, datos, final=True):
        """The message cut in packets of the negotiated size; EOM on the last one when final."""
        tamanio = self.tamanio_paquete - 8
        trozos = [datos[i:i + tamanio] for i in range(0, len(datos), tamanio)] or [b""]
        salida = b""
        for i, trozo in enumerate(trozos):
            ultimo = i == len(trozos) - 1
            salida += struct.pack(">BBHHBB", tipo, EOM if (ultimo and final) else 0, len(trozo) + 8, SPID,
                                  self.id_paquete, 0) + trozo
            self.id_paquete = (self.id_paquete + 1) % 256
        return salida

    def responder(self, datos, final=True):
        self._enviar(self.paquetes(REPLY, datos, final))

    # Pre-login and login -----------------------------------------------------

    def prelogin(self):
        tipo, cuerpo = self.recibir_mensaje()
        if tipo != PRELOGIN:
            raise Cerrada()
        cifrado_cliente = ENCRYPT_NOT_SUP
        i = 0
        while i < len(cuerpo) and cuerpo[i] != 0xFF:
            opcion, desde, largo = cuerpo[i], *struct.unpack(">HH", cuerpo[i + 1:i + 5])
            if opcion == 1 and largo >= 1:
                cifrado_cliente = cuerpo[desde]
            i += 5
        modo = self.servidor.guion.get("encryption", "no")
        if self.servidor.contexto is None or cifrado_cliente == ENCRYPT_NOT_SUP:
            modo = "no"
        if cifrado_cliente == ENCRYPT_ON and modo == "login":
            modo = "all"  # a client that requires encryption gets the whole session encrypted
        respuesta_cifrado = {"no": ENCRYPT_NOT_SUP, "login": ENCRYPT_OFF, "all": ENCRYPT_ON}[modo]
        if modo == "no" and cifrado_cliente == ENCRYPT_ON:
            respuesta_cifrado = ENCRYPT_NOT_SUP
        opciones = [(0, bytes([11, 0, 0x0C, 0x38, 0, 0])), (1, bytes([respuesta_cifrado])), (2, b"\x00"),
                    (3, b""), (4, b"\x00")]
        cabecera_largo = 5 * len(opciones) + 1
        cabecera, datos = b"", b""
        for codigo, valor in opciones:
            cabecera += struct.pack(">BHH", codigo, cabecera_largo + len(datos), len(valor))
            datos += valor
        # Logged before the answer: a client may give up on it at once.
        self.servidor.anotar({"conn": self.numero, "kind": "prelogin", "client_encryption": cifrado_cliente,
                              "server_encryption": respuesta_cifrado})
        self.responder(cabecera + b"\xff" + datos)
        return modo

    def saludo_tls(self):
        """The TLS handshake, its records carried inside pre-login packets."""
        self.entrada, self.salida = ssl.MemoryBIO(), ssl.MemoryBIO()
        tls = self.servidor.contexto.wrap_bio(self.entrada, self.salida, server_side=True)
        while True:
            try:
                tls.do_handshake()
                break
            except ssl.SSLWantReadError:
                saliente = self.salida.read()
                if saliente:
                    self.sock.sendall(self.paquetes(PRELOGIN, saliente))
                tipo, cuerpo = self.recibir_mensaje()
                self.entrada.write(cuerpo)
        saliente = self.salida.read()
        if saliente:
            self.sock.sendall(self.paquetes(PRELOGIN, saliente))
        self.tls = tls

    def login(self, cifrado):
        tipo, cuerpo = self.recibir_mensaje()
        if cifrado == "login":
            self.tls = None  # only the login travels encrypted
        if tipo != LOGIN7:
            raise Cerrada()
        version = struct.unpack("<I", cuerpo[4:8])[0]
        self.tamanio_paquete = max(512, min(32767, struct.unpack("<I", cuerpo[8:12])[0] or 4096))

        def campo(desde):
            ib, cch = struct.unpack("<HH", cuerpo[desde:desde + 4])
            return cuerpo[ib:ib + cch * 2]
        texto = lambda desde: campo(desde).decode("utf-16-le")
        clave = bytes(((b ^ 0xA5) >> 4 | ((b ^ 0xA5) & 0x0F) << 4) for b in campo(44)).decode("utf-16-le")
        usuario, base, aplicacion = texto(40), texto(68), texto(48)
        extension = bool(cuerpo[27] & 0x10)
        guion = self.servidor.guion
        self.servidor.anotar({"conn": self.numero, "kind": "login", "tds_version": "%08X" % version,
                              "user": usuario, "password": clave, "database": base, "app": aplicacion,
                              "host": texto(36), "server": texto(52), "language": texto(64),
                              "packet_size": self.tamanio_paquete, "encrypted": cifrado != "no"})
        bases = {b.lower(): b for b in guion.get("databases", [])}
        logins = {u.lower(): c for u, c in guion.get("logins", {}).items()}
        fallo = b""
        if logins.get(usuario.lower()) != clave:
            fallo = mensaje({"number": 18456, "class": 14, "state": 1, "line": 1,
                             "message": "Login failed for user '%s'." % usuario})
        elif base and base.lower() not in bases:
            fallo = mensaje({"number": 4060, "class": 11, "state": 1, "line": 1,
                             "message": 'Cannot open database "%s" requested by the login. The login failed.' % base}) + \
                mensaje({"number": 18456, "class": 14, "state": 1, "line": 1,
                         "message": "Login failed for user '%s'." % usuario})
        if fallo:
            self.responder(fallo + done(DONE, DONE_ERROR))
            raise Cerrada()
        nueva = bases.get(base.lower(), base) if base else "master"
        tokens = envchange_texto(1, nueva, "master") + mensaje(
            {"number": 5701, "class": 0, "state": 2, "message": "Changed database context to '%s'." % nueva}) + \
            envchange(7, bytes([len(COLACION)]) + COLACION, b"\x00") + \
            envchange_texto(2, "us_english", "") + mensaje(
                {"number": 5703, "class": 0, "state": 1, "message": "Changed language setting to us_english."}) + \
            token_largo(LOGINACK, bytes([1]) + bytes([0x74, 0x00, 0x00, 0x04]) + b_varchar("Microsoft SQL Server") +
                        bytes([11, 0, 0x0C, 0x38])) + \
            envchange_texto(4, str(self.tamanio_paquete), "4096")
        if extension:
            tokens += bytes([FEATUREEXTACK, 0xFF])
        self.base = nueva
        self.responder(tokens + done(DONE, 0))

    # Requests ----------------------------------------------------------------

    @staticmethod
    def sin_cabeceras(cuerpo):
        total = struct.unpack("<I", cuerpo[:4])[0]
        return cuerpo[total:] if 4 <= total <= len(cuerpo) else cuerpo

    def atender(self):
        while True:
            tipo, cuerpo = self.recibir_mensaje()
            if tipo == ATTENTION:
                # An attention with nothing under way: acknowledged all the same.
                self.servidor.anotar({"conn": self.numero, "kind": "attention"})
                self.responder(done(DONE, DONE_ATTN))
            elif tipo == SQL_BATCH:
                texto = self.sin_cabeceras(cuerpo).decode("utf-16-le")
                self.servidor.anotar({"conn": self.numero, "kind": "batch", "text": texto})
                self.batch(texto)
            elif tipo == RPC:
                self.rpc(self.sin_cabeceras(cuerpo))
            else:
                self.servidor.anotar({"conn": self.numero, "kind": "unknown", "type": tipo})
                raise Cerrada()

    def rpc(self, datos):
        r = Lector(datos)
        largo = r.u16()
        nombre = PROCEDIMIENTOS_SISTEMA.get(r.u16(), "?") if largo == 0xFFFF else r.texto(largo)
        r.u16()  # option flags
        parametros = []
        while r.pos < len(datos) and datos[r.pos] not in (0x80, 0xFF, 0xFE):
            parametros.append(leer_parametro(r))
        self.servidor.anotar({"conn": self.numero, "kind": "rpc", "proc": nombre, "params": parametros})
        if nombre == "sp_executesql" and parametros:
            # A statement with parameters: matched by its text, as a batch is.
            regla = self.servidor.regla("batch", parametros[0]["value"] or "")
        else:
            regla = self.servidor.regla("rpc", nombre)
        if regla is None:
            self.enviar_respuesta(self.sin_regla("rpc", nombre), procedimiento=True)
        else:
            self.enviar_respuesta(regla.get("answer", []), procedimiento=True, regla=regla)

    def batch(self, texto):
        regla = self.servidor.regla("batch", texto)
        previo = self.cambio_transaccion(texto)
        if regla is not None:
            self.enviar_respuesta(regla.get("answer", []), previo=previo, regla=regla)
            return
        use = re.fullmatch(r"\s*use\s+\[?([^\]]*)\]?\s*;?\s*", texto, re.I | re.S)
        if use:
            bases = {b.lower(): b for b in self.servidor.guion.get("databases", [])}
            nombre = use.group(1)
            if nombre.lower() not in bases:
                self.enviar_respuesta([{"messages": [{"number": 911, "class": 16, "state": 1, "message":
                                        "Database '%s' does not exist. Make sure that the name is entered "
                                        "correctly." % nombre}]}])
                return
            anterior, self.base = self.base, bases[nombre.lower()]
            self.responder(envchange_texto(1, self.base, anterior) + mensaje(
                {"number": 5701, "class": 0, "state": 1, "message": "Changed database context to '%s'." % self.base})
                + done(DONE, 0))
            return
        if re.fullmatch(r"\s*(set\s+[a-z_ ]+[^;]*;?\s*)+", texto, re.I | re.S) or previo:
            self.enviar_respuesta([{}], previo=previo)
            return
        self.enviar_respuesta(self.sin_regla("batch", texto))

    def cambio_transaccion(self, texto):
        """The environment change of a batch that opens, commits or rolls back a transaction."""
        m = re.match(r"\s*(begin|commit|rollback)\s+tran(saction)?\b", texto, re.I)
        if not m:
            return b""
        verbo = m.group(1).lower()
        if verbo == "begin":
            self.servidor.transacciones += 1
            self.transaccion = self.servidor.transacciones
            return envchange(8, b"\x08" + struct.pack("<Q", self.transaccion), b"\x00")
        if not self.transaccion:
            return b""
        anterior, self.transaccion = self.transaccion, 0
        return envchange(9 if verbo == "commit" else 10, b"\x00", b"\x08" + struct.pack("<Q", anterior))

    def sin_regla(self, tipo, texto):
        self.servidor.anotar({"conn": self.numero, "kind": "unmatched", "text": texto})
        return [{"messages": [{"number": 50000, "class": 16, "state": 1,
                               "message": "Sin regla en el guion para %s: %s" % (tipo, texto)}]}]

    def enviar_respuesta(self, resultados, procedimiento=False, previo=b"", regla=None):
        regla = regla or {}
        datos = previo
        fin_sentencia = DONEINPROC if procedimiento else DONE
        for i, r in enumerate(resultados):
            if r.get("close"):
                # This result's messages and rows without its DONE, then the connection goes.
                datos += b"".join(mensaje(m) for m in r.get("messages", []))
                if "columns" in r:
                    datos += resultado(r["columns"], r.get("rows", []))
                if datos:
                    self._enviar(self.paquetes(REPLY, datos, final=False))
                self.servidor.anotar({"conn": self.numero, "kind": "closed"})
                raise Cerrada()
            if r.get("stall"):
                if datos:
                    self._enviar(self.paquetes(REPLY, datos, final=False))
                self.esperar_cancelacion()
                return
            mensajes = list(r.get("messages", []))
            if r.get("deadlock"):
                mensajes.append(DEADLOCK)
            error = any(int(m.get("class", 16)) > 10 for m in mensajes)
            datos += b"".join(mensaje(m) for m in mensajes)
            estado = 0
            filas = 0
            if "columns" in r:
                datos += resultado(r["columns"], r.get("rows", []))
                estado |= DONE_COUNT
                filas = len(r.get("rows", []))
            if "count" in r:
                estado |= DONE_COUNT
                filas = int(r["count"])
            if error:
                estado |= DONE_ERROR
            if self.transaccion:
                estado |= DONE_INXACT
            ultimo = i == len(resultados) - 1
            if not ultimo or procedimiento:
                estado |= DONE_MORE
            datos += done(fin_sentencia, estado, filas)
        if procedimiento:
            datos += struct.pack("<Bi", RETURNSTATUS, int(regla.get("status", 0)))
            for orden, (nombre, tipo, valor) in enumerate(regla.get("outputs", [])):
                info, cod = tipo_columna(tipo)
                datos += bytes([RETURNVALUE]) + struct.pack("<H", orden) + b_varchar(nombre) + b"\x01" + \
                    struct.pack("<IH", 0, 0x0009) + info + cod(valor)
            algun_error = any(int(m.get("class", 16)) > 10 for r in resultados for m in r.get("messages", [])) or \
                any(r.get("deadlock") for r in resultados)
            datos += done(DONEPROC, DONE_ERROR if algun_error else 0)
        self.responder(datos)

    def esperar_cancelacion(self):
        """Sends nothing until the client's attention arrives, then acknowledges it."""
        self.servidor.anotar({"conn": self.numero, "kind": "stalled"})
        while not self.servidor.terminando.is_set():
            if not self.pendiente and not (self.tls and self.tls.pending()):
                legibles, _, _ = select.select([self.sock], [], [], 0.2)
                if not legibles:
                    continue
            tipo, _ = self.recibir_mensaje()
            if tipo == ATTENTION:
                self.servidor.anotar({"conn": self.numero, "kind": "attention"})
                self.responder(done(DONE, DONE_ATTN))
                return
        raise Cerrada()

    def servir(self):
        try:
            cifrado = self.prelogin()
            if cifrado != "no":
                self.saludo_tls()
            self.login(cifrado)
            self.atender()
        except (Cerrada, ConnectionError, ssl.SSLError, OSError, ValueError) as e:
            if not isinstance(e, Cerrada):
                self.servidor.anotar({"conn": self.numero, "kind": "failure", "error": str(e)})
        finally:
            try:
                self.sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            self.sock.close()
            self.servidor.anotar({"conn": self.numero, "kind": "disconnect"})


class Servidor:
    def __init__(self, guion, registro, contexto):
        self.guion, self.contexto = guion, contexto
        self.registro = open(registro, "a", encoding="utf-8") if registro else sys.stderr
        self.cerrojo = threading.Lock()
        self.terminando = threading.Event()
        self.usos = {}
        self.conexiones = 0
        self.transacciones = 0

    def anotar(self, entrada):
        with self.cerrojo:
            self.registro.write(json.dumps(entrada, ensure_ascii=False) + "\n")
            self.registro.flush()

    def regla(self, tipo, texto):
        """The first rule (with uses left) for a batch's text or a procedure's name."""
        with self.cerrojo:
            for i, r in enumerate(self.guion.get("rules", [])):
                if tipo == "rpc":
                    if r.get("rpc", "").lower() != texto.lower():
                        continue
                elif "match" not in r or not re.fullmatch(r["match"], texto, re.S):
                    continue
                if "times" in r and self.usos.get(i, 0) >= r["times"]:
                    continue
                self.usos[i] = self.usos.get(i, 0) + 1
                return r
        return None

    def escuchar(self, host, puerto):
        oyente = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        oyente.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        oyente.bind((host, puerto))
        oyente.listen(16)
        print(oyente.getsockname()[1], flush=True)
        while True:
            sock, _ = oyente.accept()
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            with self.cerrojo:
                self.conexiones += 1
                numero = self.conexiones
            threading.Thread(target=Conexion(self, sock, numero).servir, daemon=True).start()


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, default=0, help="0 picks a free port")
    p.add_argument("--script", required=True, help="JSON script: logins, databases, encryption, rules")
    p.add_argument("--log", help="JSON lines of every request (standard error when absent)")
    p.add_argument("--cert", help="PEM certificate (chain) for encryption")
    p.add_argument("--key", help="PEM private key")
    args = p.parse_args()
    with open(args.script, encoding="utf-8") as f:
        guion = json.load(f)
    contexto = None
    if args.cert:
        contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        # TDS 7.x carries TLS 1.2 at most inside its pre-login packets, as SQL Server does.
        contexto.maximum_version = ssl.TLSVersion.TLSv1_2
        contexto.load_cert_chain(args.cert, args.key)
    try:
        Servidor(guion, args.log, contexto).escuchar(args.host, args.port)
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
