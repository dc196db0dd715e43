#include "views/pacientes/codigofonetico.h"

#include "core/encodeurl.h"
#include "views/pacientes/semacentos.h"

#include <iterator>
#include <string_view>

namespace {

// The digit of a byte, 'h' for the letters passed over, 0 for a separator.
char digito(char byte) {
    static constexpr std::string_view grupos[] = {"BFPV", "CGJKQSXZ", "DT", "L", "MN", "R"};
    const char letra = byte >= 'a' && byte <= 'z' ? char(byte - 'a' + 'A') : byte;
    if (letra == 'H' || letra == 'W' || letra == 'Y')
        return 'h';
    for (std::size_t k = 0; k < std::size(grupos); ++k) {
        if (grupos[k].find(letra) != std::string_view::npos)
            return char('1' + k);
    }
    return 0;
}

} // namespace

QString CodigoFonetico(const QString& digitada) {
    const QString palavra = SemAcentos(digitada);
    if (palavra.isEmpty())
        return QStringLiteral("0000");
    // The first character whole: two UTF-16 units when it lies outside the basic plane.
    const qsizetype primeiro = palavra.at(0).isHighSurrogate() && palavra.size() > 1 ? 2 : 1;
    QByteArray digitos;
    char lembrado = 0;
    for (const char byte : palavra.mid(primeiro).toUtf8()) {
        if (digitos.size() >= 3)
            break;
        const char d = digito(byte);
        if (d == 'h')
            continue;
        if (d != 0 && d != lembrado)
            digitos += d;
        lembrado = d;
    }
    // Upper-casing may give a letter with accents again, or two letters ("ß"): the base letter
    // of the first is kept.
    const QString inicial =
        palavra.left(primeiro).toUpper().normalized(QString::NormalizationForm_D);
    const qsizetype base = inicial.size() > 1 && inicial.at(0).isHighSurrogate() ? 2 : 1;
    return inicial.left(base) + QString::fromLatin1(digitos.leftJustified(3, '0'));
}

QString CondicoesFoneticas(const QStringList& palavras) {
    QStringList termos;
    for (const QString& palavra : palavras) {
        const QString codigo = EncodeListValue(CodigoFonetico(palavra));
        for (const char* parte : {"nome_parte1", "nome_parte2", "nome_parte3"})
            termos << QString::fromLatin1(parte) + ".eq." + codigo;
    }
    return termos.join(u',');
}
