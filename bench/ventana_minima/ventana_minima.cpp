// The yardstick of bench_ventana: the least a Qt Widgets program does to show a
// window, one label, and nothing else.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel etiqueta(QStringLiteral("DOLAR  $ 1.060,50"));
    etiqueta.setWindowTitle(QStringLiteral("Ventana minima"));
    etiqueta.show();
    return QApplication::exec();
}
