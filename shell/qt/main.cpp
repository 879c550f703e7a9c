#include <QApplication>

#include "form1.h"
#include "identity.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    shell::setidentity();
    shell::Form1 form;
    form.show();
    return QApplication::exec();
}
