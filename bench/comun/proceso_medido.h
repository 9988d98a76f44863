#pragma once
// What the benchmarks that start programs share: one command run to its end and
// timed from its start to its exit, the medians, and the service they ask.
#include "support/servidor_https.h"

#include <QString>
#include <map>
#include <string>
#include <vector>

struct Medida {
    double ms = 0;
    long picoKb = 0;  // peak resident memory of the command
};

// Runs one command to its end, through the small launcher medir_proceso, which
// times it and reads its own peak memory (a child spawned from the benchmark
// would report the benchmark's). The environment is the benchmark's without a
// display, OpenSSL's certificate variables or the program's settings, plus
// `entorno`; standard output and error go to the file `salida`. A failing
// command ends the benchmark naming that file.
Medida correrMedido(const std::vector<std::string>& argumentos, const std::vector<std::string>& entorno,
                    const std::string& salida);

double mediana(std::vector<double> v);

std::string texto(const QString& q);

// The three paths of the service, each answering two prices in turn: every run
// finds prices other than the latest recorded and records a row, as the shell
// tools it is compared with always insert one.
std::map<QString, RutaPrueba> servicioQueCambia();

// The addresses of the three paths on `s`, in the program's order.
std::vector<std::string> direccionesServicio(const ServidorHttps& s);
