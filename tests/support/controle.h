#pragma once

#include <QByteArray>
#include <QObject>

#include <memory>

// The control of a window with the given objectName, as a user finds it on the screen; the
// test stops when the window has no such control of that type. Tables are found the same way.
template <typename T> T* Controle(const QObject* janela, const char* nome) {
    T* controle = janela->findChild<T*>(QString::fromLatin1(nome));
    if (!controle)
        qFatal("no control %s in %s", nome, qPrintable(janela->objectName()));
    return controle;
}

template <typename T> T* Controle(const QObject& janela, const char* nome) {
    return Controle<T>(&janela, nome);
}

template <typename T, typename W> T* Controle(const std::unique_ptr<W>& janela, const char* nome) {
    return Controle<T>(janela.get(), nome);
}
