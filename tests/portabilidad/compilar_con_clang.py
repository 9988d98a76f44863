#!/usr/bin/env python3
"""Compiles every source of src/ with clang (syntax and types only, no code), with
the flags of the build's compile_commands.json, so that code that only g++ accepts
fails the tests: the users' platforms build with clang and MSVC.

usage: compilar_con_clang.py COMPILE_COMMANDS SRC_DIR CLANGXX
"""
import json
import os
import shlex
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


def argumentos_clang(entrada, clang):
    args = entrada.get("arguments") or shlex.split(entrada["command"])
    salida = [clang, "-fsyntax-only"]
    saltar = False
    for a in args[1:]:
        if saltar:
            saltar = False
        elif a == "-o":
            saltar = True  # and its file: nothing is written
        elif a != "-c":
            salida.append(a)
    return salida


def main():
    comandos, fuentes, clang = sys.argv[1], os.path.realpath(sys.argv[2]), sys.argv[3]
    if not shutil.which(clang):
        print(f"no se encuentra clang++ ({clang}): lo instala scripts/setup.sh (paquete clang)")
        return 1
    with open(comandos, encoding="utf-8") as f:
        entradas = [e for e in json.load(f)
                    if os.path.realpath(os.path.join(e["directory"], e["file"])).startswith(fuentes + os.sep)]
    if not entradas:
        print(f"ninguna fuente de {fuentes} en {comandos}")
        return 1

    def compilar(e):
        r = subprocess.run(argumentos_clang(e, clang), cwd=e["directory"], capture_output=True, text=True)
        return e["file"], r.returncode, r.stderr

    fallidas = 0
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 1) as grupo:
        for archivo, codigo, errores in grupo.map(compilar, entradas):
            if codigo != 0:
                fallidas += 1
                print(f"{archivo}: clang no lo compila\n{errores}")
    print(f"{len(entradas) - fallidas} de {len(entradas)} fuentes compilan con {clang}")
    return 1 if fallidas else 0


if __name__ == "__main__":
    sys.exit(main())
