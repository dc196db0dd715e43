#include "componentes/situacaoatendimento.h"

#include <array>

namespace {

struct TLinhaSituacao {
    TSituacaoAtendimento situacao;
    const char16_t* texto;
    const char16_t* cor;
};

// Matched in this order; the first equal text wins.
constexpr std::array<TLinhaSituacao, 11> Situacoes{{
    {TSituacaoAtendimento::HorarioExtra, u"Horario extra", u"$00FEFEFE"},
    {TSituacaoAtendimento::Marcado, u"Marcado", u"$00DBE5FF"},
    {TSituacaoAtendimento::Confirmado, u"Confirmado", u"$001CFC0A"},
    {TSituacaoAtendimento::Recepcao, u"Recepção", u"$00009B00"},
    {TSituacaoAtendimento::PreConsulta, u"Pré consulta", u"$00FFBD38"},
    {TSituacaoAtendimento::EmConsulta, u"Em consulta", u"$00EC5C33"},
    {TSituacaoAtendimento::Exames, u"Exames", u"$0039EAFD"},
    {TSituacaoAtendimento::Liberado, u"Liberado", u"$00F7029B"},
    {TSituacaoAtendimento::Fechado, u"Fechado", u"$00808080"},
    {TSituacaoAtendimento::Cancelado, u"Cancelado", u"$00292929"},
    {TSituacaoAtendimento::EmBranco, u"", u"$00FEFEFE"},
}};

const TLinhaSituacao& Linha(TSituacaoAtendimento situacao) {
    for (const auto& linha : Situacoes)
        if (linha.situacao == situacao)
            return linha;
    return Situacoes.back();
}

} // namespace

QString TextoDaSituacao(TSituacaoAtendimento situacao) {
    return QString::fromUtf16(Linha(situacao).texto);
}

QString CorDaSituacao(TSituacaoAtendimento situacao) {
    return QString::fromUtf16(Linha(situacao).cor);
}

TSituacaoAtendimento SituacaoDoTexto(const QString& texto) {
    for (size_t i = 0; i + 1 < Situacoes.size(); ++i)
        if (texto == QStringView(Situacoes[i].texto))
            return Situacoes[i].situacao;
    return TSituacaoAtendimento::EmBranco;
}

QString CorDoTextoDaSituacao(const QString& texto) {
    return CorDaSituacao(SituacaoDoTexto(texto));
}
