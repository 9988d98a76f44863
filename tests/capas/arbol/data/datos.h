#pragma once
#include "platform/sistema.h"
#include <QtGui/QColor>
#include "app/programa.h"
#include <openssl/evp.h>
#include <termios.h>
