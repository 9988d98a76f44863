#include "startup/inicio.h"
#include <sqlext.h>
#include "data/datos.h"
  #  include "access/registro.h"
#include <QString>
// #include <QDialog>
#include <QDialog>
