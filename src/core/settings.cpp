#include "core/settings.h"

#include <QDir>
#include <QFile>

namespace {

// The character an escape stands for, as the file's writers (the program's own set-up, a text
// editor following the toolkit's format) put it: "\\", "\"", "\n", "\t", "\r"; any other
// escaped character stands for itself.
QChar Escapado(QChar c) {
    switch (c.unicode()) {
    case 'n':
        return u'\n';
    case 't':
        return u'\t';
    case 'r':
        return u'\r';
    default:
        return c;
    }
}

// A value as the file holds it: the blanks around it dropped, quoted stretches taken whole
// without their quotes, escapes undone; commas and the blanks after them stay where they were
// typed ("Rua das Acácias, 120" is one text, never a list).
QString ValorDoArquivo(const QString& escrito) {
    QString valor;
    for (qsizetype i = 0; i < escrito.size(); ++i) {
        const QChar c = escrito[i];
        if (c == u'\\' && i + 1 < escrito.size())
            valor += Escapado(escrito[++i]);
        else if (c != u'"')
            valor += c;
    }
    return valor;
}

} // namespace

Settings ReadSettingsSection(const QString& section) {
    QFile file(QDir::current().filePath("settings.ini"));
    QMap<QString, QString> values;
    if (!file.open(QIODevice::ReadOnly))
        return Settings(values);
    const QString texto = QString::fromUtf8(file.readAll());
    QString atual;
    for (const QString& linha : texto.split(u'\n')) {
        const QString limpa = linha.trimmed();
        if (limpa.isEmpty() || limpa.startsWith(u';') || limpa.startsWith(u'#'))
            continue;
        if (limpa.startsWith(u'[') && limpa.endsWith(u']')) {
            atual = limpa.mid(1, limpa.size() - 2).trimmed();
            continue;
        }
        const qsizetype igual = limpa.indexOf(u'=');
        if (atual != section || igual <= 0)
            continue;
        values.insert(limpa.left(igual).trimmed(), ValorDoArquivo(limpa.mid(igual + 1).trimmed()));
    }
    return Settings(values);
}
