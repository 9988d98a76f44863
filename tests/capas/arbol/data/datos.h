#pragma once
#include "platform/odbc.h"
#include <QtGui/QColor>
#include "app/programa.h"
#include <openssl/evp.h>
