#!/usr/bin/env python3
"""Scripted SQL Server for tests: the TDS 7.4 protocol on 127.0.0.1 (standard library only).

It accepts a client (FreeTDS through unixODBC) as SQL Server 2016 and later do:
pre-login, the TLS handshake carried inside pre-login packets (then the login
alone, or the whole session, encrypted), the login with its acknowledgement and
environment changes, SQL batches, RPC requests and attention (cancel) requests.
Every request is written to the log as one JSON line, exactly as received, and
answered from the script, a JSON file:

    {"logins": {"EMPRESA": "EMPRESA"},          # user -> password; others get 18456
     "languages": {"EMPRESA": "Español"},       # a login's default language (us_english)
     "databases": ["EMPRESA", "RI_RERIROZAZORI"],  # others get 4060 (login) or 911 (USE)
     "encryption": "off",                       # "off" | "required": pre-login answer
     "procedures": {"sp_grabarCotizacion": [["@Fecha", "datetime"], ["@Moneda2", "money"]]},
     "datetime_columns": {"Control_Acceso": ["Ingreso"]},
     "rules": [
       {"match": "select  getDate\\(\\) as fecha", "answer": [
          {"columns": [["fecha", "datetime"]], "rows": [["2026-12-13T10:30:00"]]}]},
       {"rpc": "sp_grabarCotizacion", "answer": [{"count": 1}], "status": 0}
     ]}

What SQL Server refuses is refused before any rule answers, so that a test passes
only where a real server would accept:
- The session's language is the one the login asks for, or the login's default
  when it asks for none; its DATEFORMAT follows (mdy for us_english, dmy for
  Español and the other European languages). SET LANGUAGE and SET DATEFORMAT
  change them. A text that goes into a datetime (a parameter of a declared
  procedure, a literal or a bound value of a declared datetime column in an
  INSERT or UPDATE, or compared with one in its WHERE) is read as SQL Server reads
  it: ISO 8601 with "T" and yyyymmdd always, yyyy-mm-dd hh:mm:ss by DATEFORMAT's
  order of day and month, dd/mm/yy by DATEFORMAT, month names in the session's
  language; error 241 when it does not read, 242 when a part is out of range.
- A declared procedure checks its arguments: their number (8144 too many, 201 a
  parameter not supplied), their names when given, and their values against the
  declared types (8114 a text that is not a number, 241/242 a date).
- BEGIN, COMMIT and ROLLBACK TRANSACTION (also "IF @@TRANCOUNT > 0 ROLLBACK ...")
  count @@TRANCOUNT with SQL Server's environment changes; COMMIT or ROLLBACK
  with none open is error 3902 or 3903; a deadlock victim (1205) is rolled back.
  "SELECT @@TRANCOUNT AS n" is answered from the count.
- The pre-login is answered as SQL Server 2016 and later answer it: the server
  always has a certificate (--cert; SQL Server makes a self-signed one when none
  is installed), so encryption is never "not supported": a client that asks for
  it gets the whole session encrypted, one that offers it the login encrypted,
  and with "encryption": "required" every client the whole session (one that
  cannot encrypt is disconnected).

A rule's "match" is a regular expression that must match a batch's whole text
(dot matches line ends); "rpc" names a procedure (letter case ignored). The first
rule that matches answers; "times": n lets a rule answer n requests only. A
request that no rule matches is answered with error 50000 naming it (and logged
as "unmatched"), so that a test fails loudly on a statement it did not expect.
A row value "$language", "$dateformat" or "$encrypt_option" (TRUE when the whole
session is encrypted) is the session's.

An answer is a list of results, one per statement, each ended by its DONE token
(DONEINPROC inside a procedure, then RETURNSTATUS and DONEPROC) with the flags SQL
Server sets: DONE_MORE on all but the last, DONE_COUNT when it has a row count,
DONE_ERROR after an error.
A result may hold:
    "messages": [{"number": 2627, "class": 14, "state": 1, "message": "...",
                  "proc": "", "line": 1}, ...]   class > 10: an error, else information
    "columns": [["name", "type"], ...], "rows": [[value, ...], ...]
        types: int, bigint, smallint, bit, float, money, decimal(p,s), datetime,
        varchar(n), nvarchar(n); null is None; money and decimal as texts
    "count": n
    "deadlock": true          error 1205, the deadlock victim's (the transaction rolled back)
    "close": true             the result's messages and rows are sent without its DONE and
                              the connection is closed: an answer cut in the middle
    "stall": true             nothing more is sent until the client cancels (attention)
A rule may add "status": n (RETURNSTATUS of a procedure) and "outputs":
[["@name", "type", value], ...] (output parameters, RETURNVALUE tokens).

USE [name] and the driver's SET statements are answered as SQL Server does when
no rule takes them.

The chosen port is the first line on standard output, written once the socket
listens. Example:

    python3 servidor_tds.py --port 0 --script guion.json --log registro.jsonl \\
        --cert servidor.pem --key servidor.key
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
# Session language and the reading of date texts, as SQL Server does it

# DATEFORMAT of each language (sys.syslanguages); others are taken as mdy.
FORMATOS_IDIOMA = {"us_english": "mdy", "english": "mdy", "español": "dmy", "spanish": "dmy", "british": "dmy",
                   "deutsch": "dmy", "german": "dmy", "français": "dmy", "french": "dmy", "italiano": "dmy",
                   "italian": "dmy", "português": "dmy", "portuguese": "dmy"}
MESES_IDIOMA = {"mdy": ["january", "february", "march", "april", "may", "june", "july", "august", "september",
                        "october", "november", "december"],
                "español": ["enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre",
                            "octubre", "noviembre", "diciembre"]}


def formato_de_idioma(idioma):
    return FORMATOS_IDIOMA.get(idioma.lower(), "mdy")


def mes_por_nombre(nombre, idioma):
    nombres = MESES_IDIOMA["español"] if idioma.lower() in ("español", "spanish") else MESES_IDIOMA["mdy"]
    nombre = nombre.lower()
    for i, completo in enumerate(nombres):
        if nombre == completo or (len(nombre) == 3 and completo.startswith(nombre)):
            return i + 1
    return None


class ErrorSql(Exception):
    def __init__(self, numero, texto, estado=1, clase=16):
        super().__init__(texto)
        self.mensaje = {"number": numero, "class": clase, "state": estado, "line": 1, "message": texto}


def error_241():
    return ErrorSql(241, "Conversion failed when converting date and/or time from character string.")


def error_242():
    return ErrorSql(242, "The conversion of a varchar data type to a datetime data type resulted in an "
                         "out-of-range value.", 3)


HORA = r"(?:\s+(\d{1,2}):(\d{2})(?::(\d{2})(?:[.:](\d{1,3}))?)?\s*([AaPp][Mm])?)?"


def leer_fecha(texto, formato, idioma):
    """The datetime SQL Server makes of a text in a session of this DATEFORMAT and language."""
    t = texto.strip()
    hora = None
    m = re.fullmatch(r"(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3}))?)?", t)
    if m:  # ISO 8601 with "T": the same in every language
        a, mes, d = int(m.group(1)), int(m.group(2)), int(m.group(3))
        hora = m.groups()[3:7] + (None,)
    elif re.fullmatch(r"\d{8}" + HORA, t):
        m = re.fullmatch(r"(\d{4})(\d{2})(\d{2})" + HORA, t)
        a, mes, d = int(m.group(1)), int(m.group(2)), int(m.group(3))
        hora = m.groups()[3:]
    else:
        m = re.fullmatch(r"(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})" + HORA, t)
        if m:  # year first: day and month in DATEFORMAT's order
            a, x, y = int(m.group(1)), int(m.group(2)), int(m.group(3))
            d, mes = (x, y) if formato.index("d") < formato.index("m") else (y, x)
            hora = m.groups()[3:]
        else:
            m = re.fullmatch(r"(\d{1,4})[-/.](\d{1,2})[-/.](\d{1,4})" + HORA, t)
            if m:
                partes = [m.group(1), m.group(2), m.group(3)]
                d, mes, a = (int(partes[formato.index(c)]) for c in "dmy")
                if len(partes[formato.index("y")]) <= 2:
                    a += 2000 if a < 50 else 1900
                hora = m.groups()[3:]
            else:
                m = re.fullmatch(r"(\d{1,2})\s+([^\W\d_]+)\s+(\d{4})" + HORA, t) or \
                    re.fullmatch(r"([^\W\d_]+)\s+(\d{1,2}),?\s+(\d{4})" + HORA, t)
                if not m:
                    raise error_241()
                dia, nombre = (m.group(1), m.group(2)) if m.group(1).isdigit() else (m.group(2), m.group(1))
                mes = mes_por_nombre(nombre, idioma)
                if mes is None:
                    raise error_241()
                d, a = int(dia), int(m.group(3))
                hora = m.groups()[3:]
    h, mi, se, fr, ampm = hora if hora else (None,) * 5
    h, mi, se = int(h or 0), int(mi or 0), int(se or 0)
    if ampm:
        if h > 12:
            raise error_241()
        h = h % 12 + (12 if ampm.lower() == "pm" else 0)
    if h > 23 or mi > 59 or se > 59:
        raise error_241()
    try:
        valor = datetime.datetime(a, mes, d, h, mi, se)
    except ValueError:
        raise error_242()
    if a < 1753:
        raise error_242()
    return valor


def literales(lista):
    """The values of a comma-separated list: quoted texts unquoted, anything else as written."""
    valores, actual, en_texto, i = [], "", False, 0
    while i < len(lista):
        c = lista[i]
        if en_texto:
            if c == "'" and lista[i + 1:i + 2] == "'":
                actual += "'"  # and the second below
                i += 1
            elif c == "'":
                en_texto = False
            actual += c
        elif c == "'":
            en_texto = True
            actual += c
        elif c == ",":
            valores.append(actual.strip())
            actual = ""
        else:
            actual += c
        i += 1
    valores.append(actual.strip())
    return valores


def valor_texto(escrito, parametros):
    """The text a written value gives: a quoted literal, or a bound parameter's text value; None otherwise."""
    m = re.fullmatch(r"N?'((?:[^']|'')*)'", escrito.strip(), re.S)
    if m:
        return m.group(1).replace("''", "'")
    m = re.fullmatch(r"(@\w+)", escrito.strip())
    if m and m.group(1).lower() in parametros:
        p = parametros[m.group(1).lower()]
        if p.get("type", "").startswith(("varchar", "nvarchar", "char", "nchar")) and p.get("value") is not None:
            return p["value"]
    return None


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
        self.transaccion = 0     # the open transaction's descriptor (0: none)
        self.trancount = 0       # @@TRANCOUNT
        self.idioma = "us_english"
        self.formato_fecha = "mdy"
        self.cifrado = "no"      # "no", "login" (the login alone) or "all"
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
        # SQL Server 2016 and later always hold a certificate: encryption is never
        # "not supported" to a client that can encrypt.
        exigido = self.servidor.guion.get("encryption", "off") == "required"
        cerrar = False
        if cifrado_cliente == ENCRYPT_NOT_SUP:
            modo, respuesta_cifrado = "no", ENCRYPT_REQ if exigido else ENCRYPT_NOT_SUP
            cerrar = exigido
        elif cifrado_cliente in (ENCRYPT_ON, ENCRYPT_REQ):
            modo, respuesta_cifrado = "all", ENCRYPT_REQ if exigido else ENCRYPT_ON
        elif exigido:
            modo, respuesta_cifrado = "all", ENCRYPT_REQ
        else:
            modo, respuesta_cifrado = "login", ENCRYPT_OFF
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
        if cerrar:
            raise Cerrada()  # a client that cannot encrypt, on a server that requires it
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
        # The language the login asks for, else the login's own default.
        pedido = texto(64)
        idiomas = {u.lower(): i for u, i in guion.get("languages", {}).items()}
        self.idioma = pedido or idiomas.get(usuario.lower(), "us_english")
        self.formato_fecha = formato_de_idioma(self.idioma)
        self.servidor.anotar({"conn": self.numero, "kind": "login", "tds_version": "%08X" % version,
                              "user": usuario, "password": clave, "database": base, "app": aplicacion,
                              "host": texto(36), "server": texto(52), "language": pedido,
                              "session_language": self.idioma, "set_lang": bool(cuerpo[24] & 0x80),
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
            envchange_texto(2, self.idioma, "") + mensaje(
                {"number": 5703, "class": 0, "state": 1, "message": "Changed language setting to %s." % self.idioma}) + \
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
            # A statement with parameters: checked and matched by its text, as a batch is.
            texto = parametros[0]["value"] or ""
            enlazados = {p["name"].lower(): p for p in parametros[2:] if p.get("name")}
            error = self.refusal(lambda: self.comprobar_fechas(texto, enlazados))
            if error:
                self.enviar_respuesta([{"messages": [error]}], procedimiento=True)
                return
            regla = self.servidor.regla("batch", texto)
        else:
            error = self.refusal(lambda: self.comprobar_procedimiento(nombre, parametros))
            if error:
                self.enviar_respuesta([{"messages": [error]}], procedimiento=True, sin_estado=True)
                return
            regla = self.servidor.regla("rpc", nombre)
        if regla is None:
            self.enviar_respuesta(self.sin_regla("rpc", nombre), procedimiento=True)
        else:
            self.enviar_respuesta(regla.get("answer", []), procedimiento=True, regla=regla)

    def refusal(self, comprobar):
        """The error message SQL Server would answer instead (logged as "refused"), or None."""
        try:
            comprobar()
            return None
        except ErrorSql as e:
            self.servidor.anotar({"conn": self.numero, "kind": "refused", "error": e.mensaje})
            return e.mensaje

    def comprobar_procedimiento(self, nombre, parametros):
        """A declared procedure's arguments: their number, names and values against its types."""
        declarados = {n.lower(): d for n, d in self.servidor.guion.get("procedures", {}).items()}
        firma = declarados.get(nombre.lower())
        if firma is None:
            return
        if len(parametros) > len(firma):
            raise ErrorSql(8144, "Procedure or function %s has too many arguments specified." % nombre, 2)
        if len(parametros) < len(firma):
            raise ErrorSql(201, "Procedure or function '%s' expects parameter '%s', which was not supplied."
                           % (nombre, firma[len(parametros)][0]), 4)
        for p, (nombre_param, tipo) in zip(parametros, firma):
            if p["name"] and p["name"].lower() != nombre_param.lower():
                raise ErrorSql(8145, "%s is not a parameter for procedure %s." % (p["name"], nombre), 2)
            self.comprobar_valor(p, tipo.lower())

    def comprobar_valor(self, p, tipo):
        valor, tipo_enviado = p.get("value"), p.get("type", "")
        textual = tipo_enviado.startswith(("varchar", "nvarchar", "char", "nchar"))
        if valor is None or not textual:
            return
        if tipo in ("datetime", "smalldatetime"):
            leer_fecha(valor, self.formato_fecha, self.idioma)
        elif tipo in ("money", "smallmoney", "int", "bigint", "smallint", "float") or tipo.startswith(("decimal",
                                                                                                         "numeric")):
            try:
                decimal.Decimal(valor.strip())
            except decimal.InvalidOperation:
                raise ErrorSql(8114, "Error converting data type %s to %s." % (tipo_enviado.split("(")[0], tipo), 5)

    def comprobar_fechas(self, texto, parametros):
        """The texts an INSERT or UPDATE puts into (or compares with) a declared datetime column."""
        tablas = {t.lower(): {c.lower() for c in cs} for t, cs in self.servidor.guion.get("datetime_columns", {}).items()}
        if not tablas:
            return
        sentencias = list(re.finditer(r"\b(?:insert\s+into|update(?:\s+top\s*\(\s*\d+\s*\))?)\s+\[?(?:dbo\]?\.\[?)?(\w+)\]?",
                                      texto, re.I))
        for i, m in enumerate(sentencias):
            columnas = tablas.get(m.group(1).lower())
            if not columnas:
                continue
            parte = texto[m.start():sentencias[i + 1].start() if i + 1 < len(sentencias) else len(texto)]
            pares = []
            ins = re.match(r"insert\s+into\s+\S+\s*\(([^)]*)\)\s*values\s*\((.*)\)", parte, re.I | re.S)
            if ins:
                nombres = [c.strip().strip("[]").lower() for c in ins.group(1).split(",")]
                pares = list(zip(nombres, literales(ins.group(2))))
            else:
                pares = [(c.lower(), v) for c, v in
                         re.findall(r"\[?(\w+)\]?\s*=\s*(N?'(?:[^']|'')*'|@\w+)", parte, re.S)]
            for columna, escrito in pares:
                if columna in columnas:
                    valor = valor_texto(escrito, parametros)
                    if valor is not None:
                        leer_fecha(valor, self.formato_fecha, self.idioma)

    def batch(self, texto):
        error = self.refusal(lambda: self.comprobar_fechas(texto, {}))
        if error:
            self.enviar_respuesta([{"messages": [error]}])
            return
        self.ajustes_sesion(texto)
        previo, error = self.cambio_transaccion(texto)
        if error:
            self.enviar_respuesta([{"messages": [error]}])
            return
        regla = self.servidor.regla("batch", texto)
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
        if re.fullmatch(r"\s*select\s+@@trancount\s+as\s+n\s*", texto, re.I):
            self.enviar_respuesta([{"columns": [["n", "int"]], "rows": [[self.trancount]]}])
            return
        if re.fullmatch(r"\s*(set\s+[a-z_ ]+[^;]*;?\s*)+", texto, re.I | re.S) or previo:
            self.enviar_respuesta([{}], previo=previo)
            return
        self.enviar_respuesta(self.sin_regla("batch", texto))

    def ajustes_sesion(self, texto):
        """SET LANGUAGE and SET DATEFORMAT: the session's language and its reading of dates."""
        for m in re.finditer(r"\bset\s+language\s+\[?(\w+)\]?", texto, re.I):
            self.idioma = m.group(1)
            self.formato_fecha = formato_de_idioma(self.idioma)
        for m in re.finditer(r"\bset\s+dateformat\s+(mdy|dmy|ymd|ydm|myd|dym)\b", texto, re.I):
            self.formato_fecha = m.group(1).lower()

    def cambio_transaccion(self, texto):
        """(environment change, error) of a batch that starts by opening, committing or rolling back."""
        m = re.match(r"\s*(?:(if\s+@@trancount\s*>\s*0\s+)?(rollback)|(begin)|(commit))(\s+tran(saction)?)?\b",
                     texto, re.I)
        if not m:
            return b"", None
        if m.group(3):
            self.trancount += 1
            if self.trancount > 1:
                return b"", None
            self.servidor.transacciones += 1
            self.transaccion = self.servidor.transacciones
            return envchange(8, b"\x08" + struct.pack("<Q", self.transaccion), b"\x00"), None
        if m.group(4):
            if not self.trancount:
                return b"", {"number": 3902, "class": 16, "state": 1, "line": 1, "message":
                             "The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."}
            self.trancount -= 1
            return (self.fin_transaccion(9) if not self.trancount else b""), None
        if not self.trancount:
            if m.group(1):
                return b"", None
            return b"", {"number": 3903, "class": 16, "state": 1, "line": 1, "message":
                         "The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."}
        return self.fin_transaccion(10), None

    def fin_transaccion(self, tipo):
        """The environment change of a commit (9) or a rollback (10), the count back to 0."""
        anterior, self.transaccion, self.trancount = self.transaccion, 0, 0
        return envchange(tipo, b"\x00", b"\x08" + struct.pack("<Q", anterior))

    def sin_regla(self, tipo, texto):
        self.servidor.anotar({"conn": self.numero, "kind": "unmatched", "text": texto})
        return [{"messages": [{"number": 50000, "class": 16, "state": 1,
                               "message": "Sin regla en el guion para %s: %s" % (tipo, texto)}]}]

    def enviar_respuesta(self, resultados, procedimiento=False, previo=b"", regla=None, sin_estado=False):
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
                if self.trancount:
                    datos += self.fin_transaccion(10)  # the victim's transaction is rolled back
            error = any(int(m.get("class", 16)) > 10 for m in mensajes)
            datos += b"".join(mensaje(m) for m in mensajes)
            estado = 0
            filas = 0
            if "columns" in r:
                sesion = {"$language": self.idioma, "$dateformat": self.formato_fecha,
                          "$encrypt_option": "TRUE" if self.cifrado == "all" else "FALSE"}
                filas_sesion = [[sesion.get(v, v) if isinstance(v, str) else v for v in fila]
                                for fila in r.get("rows", [])]
                datos += resultado(r["columns"], filas_sesion)
                estado |= DONE_COUNT
                filas = len(r.get("rows", []))
            if "count" in r:
                estado |= DONE_COUNT
                filas = int(r["count"])
            if error:
                estado |= DONE_ERROR
            if self.trancount:
                estado |= DONE_INXACT
            ultimo = i == len(resultados) - 1
            if not ultimo or procedimiento:
                estado |= DONE_MORE
            datos += done(fin_sentencia, estado, filas)
        if procedimiento:
            if not sin_estado:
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
            cifrado = self.cifrado = self.prelogin()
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
    p.add_argument("--cert", required=True, help="PEM certificate (chain): SQL Server always has one")
    p.add_argument("--key", required=True, help="PEM private key")
    args = p.parse_args()
    with open(args.script, encoding="utf-8") as f:
        guion = json.load(f)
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
