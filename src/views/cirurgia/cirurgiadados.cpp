#include "views/cirurgia/cirurgiadados.h"

#include "platform/jsonwriter.h"

const TTabelaGravada& TabelaDeCirurgiaDados() {
    static const TTabelaGravada tabela{
        .tabela = "cirurgia_dados",
        .este = "Esta descrição cirúrgica",
        .genero = TGenero::Feminino,
        .colunas = {
            {.membro = "descricao_cirurgica", .rotulo = "Descrição cirúrgica"},
            {.membro = "op_complicacao", .rotulo = "Complicação", .tipo = TTipoDeColuna::Marca}}};
    return tabela;
}

namespace {

const bool tabelaDeCirurgiaDadosRegistrada = RegistrarTabela(&TabelaDeCirurgiaDados);

} // namespace

QByteArray CorpoDaCirurgiaDados(qint64 cirurgiaId, const QString& descricao, bool complicacao) {
    return JsonObjectWriter::Spaced()
        .integer("cirurgia_id", cirurgiaId)
        .trimmedText("descricao_cirurgica", descricao)
        .boolean("op_complicacao", complicacao)
        .toJson();
}

TGravacao InserirCirurgiaDados(const QByteArray& corpo) {
    return InserirLinha(TabelaDeCirurgiaDados(), corpo);
}

TGravacao GravarCirurgiaDados(const TCirurgiaDados& dados, const QByteArray& corpo) {
    TLinhaCarregada carregada;
    carregada.id = dados.id;
    carregada.versao = dados.versao;
    carregada.valores = {{"descricao_cirurgica", dados.descricao_cirurgica},
                         {"op_complicacao", dados.op_complicacao}};
    return GravarLinha(TabelaDeCirurgiaDados(), carregada, corpo);
}
