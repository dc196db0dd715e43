// Exam request pages: one line per exam with its observation, kept only on screen and in
// mRxExames until printed.
#include "views/prontuario/frmprescricao.h"

#include "core/relogio.h"
#include "platform/memtable/memorytable.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The heading every exam request page is built with; it fills the page's title box, which is
// copied into each exam row.
const QString TituloDoPedido = QStringLiteral("Solicitação de exames");

// Both positions are zero-based: the page's number minus one, then the exam's place among that
// page's exams. For example, page 2's first exam is "1-0". The mRxExames rows are found by this
// key.
QString ChaveDoExame(int pagina, int exame) {
    return QStringLiteral("%1-%2").arg(pagina).arg(exame);
}

// Builds a line's key again from the "posicao" property of its line panel and of the page panel
// above it, so it matches the key its row was stored under.
QString ChaveDaLinha(QWidget* linha) {
    return ChaveDoExame(Acima(linha, "pnlPagina")->property("posicao").toInt(),
                        linha->property("posicao").toInt());
}

} // namespace

void TfrmPrescricao::ExamesInserirExame(int pagina, const QString& grupo, const QString& nome,
                                        const QString& pacienteId, const QString& exame,
                                        const QString& obs) {
    QList<TPaginaExame>& paginas = PaginasExames;
    // Page n sits at position n - 1, so empty entries fill any numbers before it that have no
    // sheet yet.
    while (paginas.size() < pagina)
        paginas.append(TPaginaExame());
    // On a page already built the exam's group is not looked at.
    if (!paginas.at(pagina - 1).pnlPagina)
        ExamesCriarPagina(pagina, grupo, nome, pacienteId, exame, obs);
    else
        ExamesInserirExameNaReceita(pagina, exame, obs);
}

void TfrmPrescricao::ExamesCriarPagina(int pagina, const QString& grupo, const QString& nome,
                                       const QString& pacienteId, const QString& exame,
                                       const QString& obs) {
    TPaginaExame& folha = PaginasExames[pagina - 1];
    CriarPagina(TPaginas::Exames, folha, pagina, nome, pacienteId, TituloDoPedido,
                Prontuario.DataConsulta.toString("dd/MM/yyyy"));
    folha.Grupo = grupo;
    ExamesInserirExameNaReceita(pagina, exame, obs);
}

void TfrmPrescricao::ExamesInserirExameNaReceita(int pagina, const QString& exame,
                                                 const QString& obs) {
    // p is the zero-based position used in the key and stored in the row's "pagina" field.
    const int p = pagina - 1;
    TPaginaExame& folha = PaginasExames[p];
    QWidget* conteudo = folha.pnlConteudo->widget();
    TExame linha;
    linha.pnlExame = CriarLinha(TPaginas::Exames, conteudo, exame, obs, linha.btnApagar,
                                linha.edtExame, linha.edtObs);
    // Deleted exams keep their slot in folha.Exames, so this count gives each new line a position
    // no other line on the page has held.
    linha.pnlExame->setProperty("posicao", folha.Exames.size());
    auto* linhas = static_cast<QVBoxLayout*>(conteudo->layout());
    // Inserted before the content layout's last item, so that item stays below every exam line.
    linhas->insertWidget(linhas->count() - 1, linha.pnlExame);
    linha.pnlExame->show();
    folha.Exames.append(linha);

    mRxExames->append();
    // Size minus one is the line just appended. For example, the third exam of page 1 gets "0-2".
    mRxExames->field("PagExaIndex").setValue(ChaveDoExame(p, int(folha.Exames.size()) - 1));
    mRxExames->field("pagina").setValue(p);
    mRxExames->field("exame").setValue(exame);
    mRxExames->field("obs").setValue(obs);
    mRxExames->field("inserido_em").setValue(relogio::Agora());
    mRxExames->field("data").setValue(DataDaPagina(folha));
    mRxExames->field("titulo").setValue(folha.edtTitulo->text());
    mRxExames->post();
}

void TfrmPrescricao::OnExamesLinhaExit(QWidget* campo) {
    QWidget* linha = Acima(campo, "pnlExame");
    // Nothing happens if the field has no line or page above it, or if no row stands under the
    // line's key.
    if (!linha || !Acima(linha, "pnlPagina") ||
        !mRxExames->locate("PagExaIndex", ChaveDaLinha(linha)))
        return;
    // A QLineEdit is taken as the exam box; any other field is taken as the observation memo.
    if (auto* exame = qobject_cast<QLineEdit*>(campo))
        mRxExames->field("exame").setValue(exame->text());
    else
        mRxExames->field("obs").setValue(static_cast<QPlainTextEdit*>(campo)->toPlainText());
    mRxExames->post();
}

void TfrmPrescricao::OnExamesApagarClick(QWidget* linha) {
    const QString chave = ChaveDaLinha(linha);
    TExame& exame = PaginasExames[Acima(linha, "pnlPagina")->property("posicao").toInt()]
                        .Exames[linha->property("posicao").toInt()];
    linha->setProperty("apagando", true);
    linha->hide();
    linha->deleteLater();
    // The entry is emptied but stays in the list, flagged as deleted, so later lines keep their
    // positions and their keys.
    exame = {};
    exame.apagado = true;
    // The row is deleted only if one is still stored under the line's key.
    if (mRxExames->locate("PagExaIndex", chave))
        mRxExames->deleteRow();
}
