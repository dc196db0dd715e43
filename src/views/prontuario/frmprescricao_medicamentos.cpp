// Medicine pages: the lines grouped under their route of administration, each field stored on
// the back end as it is left.
#include "views/prontuario/frmprescricao.h"

#include "componentes/kit.h"
#include "core/gravacao.h"
#include "core/mascara.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"
#include "views/prontuario/prescricaomedicamentos.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Height of a route group's label, in pixels; a group's height is counted from it when its lines
// are added up.
constexpr int AlturaDoTituloDaVia = 24;

// Zero-based page, route group and line positions joined by dashes. For example, the first line of
// page 1's second group is "0-1-0". It keys mRxMedicamentos through PagViaMedIndex, and
// MedicamentoNaTela splits it back into its parts.
QString Chave(int pagina, int via, int linha) {
    return QStringLiteral("%1-%2-%3").arg(pagina).arg(via).arg(linha);
}

// The position its container named `nome` holds, or -1 when the control stands in none.
int Posicao(QWidget* controle, const char* nome) {
    QWidget* acima = Acima(controle, nome);
    return acima ? acima->property("posicao").toInt() : -1;
}

} // namespace

void TfrmPrescricao::MedicamentosInserirMedicamento(int pagina, const QString& nome,
                                                    const QString& pacienteId, const QString& Data,
                                                    const QString& Titulo, qint64 MedicamentoId,
                                                    const QString& via, const QString& medicamento,
                                                    const QString& posologia) {
    QList<TPaginaMedicamento>& paginas = PaginasMedicamentos;
    // A line stored without a page number stands on the first page.
    pagina = std::max(pagina, 1);
    // Stored page numbers may leave a gap (a page whose lines were all deleted): the numbers in
    // between keep their places without a sheet, so page n stays at position n - 1.
    while (paginas.size() < pagina)
        paginas.append(TPaginaMedicamento());
    // A page that already has a sheet goes straight to the route check; otherwise the sheet is
    // built first.
    if (!paginas.at(pagina - 1).pnlPagina)
        MedicamentosCriarPagina(pagina, nome, pacienteId, Data, Titulo, MedicamentoId, via,
                                medicamento, posologia);
    else
        MedicamentosVerificarVia(pagina, MedicamentoId, via, medicamento, posologia);
}

void TfrmPrescricao::MedicamentosCriarPagina(int pagina, const QString& nome,
                                             const QString& pacienteId, const QString& Data,
                                             const QString& Titulo, qint64 MedicamentoId,
                                             const QString& via, const QString& medicamento,
                                             const QString& posologia) {
    // Once the sheet is built, the line goes through the same route check as a line for a page
    // already on screen.
    CriarPagina(TPaginas::Medicamentos, PaginasMedicamentos[pagina - 1], pagina, nome, pacienteId,
                Titulo, Data);
    MedicamentosVerificarVia(pagina, MedicamentoId, via, medicamento, posologia);
}

void TfrmPrescricao::MedicamentosVerificarVia(int pagina, qint64 MedicamentoId, const QString& via,
                                              const QString& medicamento,
                                              const QString& posologia) {
    // A non-negative result is the position of the page's group for this route; the line joins
    // that group instead of starting a second one.
    const int grupo = VerificarSeExisteMedicamentosVia(PaginasMedicamentos, pagina - 1, via);
    if (grupo >= 0)
        MedicamentosInserirMedicamentoNaReceita(pagina, grupo, MedicamentoId, medicamento,
                                                posologia);
    else
        MedicamentosCriarVia(pagina, MedicamentoId, via, medicamento, posologia);
}

void TfrmPrescricao::MedicamentosCriarVia(int pagina, qint64 MedicamentoId, const QString& via,
                                          const QString& medicamento, const QString& posologia) {
    TPaginaMedicamento& folha = PaginasMedicamentos[pagina - 1];
    TVia grupo;
    grupo.Via = via;
    grupo.pnlVia = NovoPainel(folha.pnlConteudo->widget(), "pnlVia");
    // The position counts groups flagged as deleted, because they keep their slot in folha.Via;
    // keys made later therefore never repeat.
    grupo.pnlVia->setProperty("posicao", folha.Via.size());
    grupo.lblVia = NovoRotulo(grupo.pnlVia, "lblVia", "   " + via);
    grupo.lblVia->setFixedHeight(AlturaDoTituloDaVia);
    auto* linhas = new QVBoxLayout(grupo.pnlVia);
    linhas->setContentsMargins(0, 0, 0, 0);
    linhas->setSpacing(0);
    linhas->addWidget(grupo.lblVia);
    auto* grupos = static_cast<QVBoxLayout*>(folha.pnlConteudo->widget()->layout());
    // Placed before the content layout's last item, so that item stays below every group.
    grupos->insertWidget(grupos->count() - 1, grupo.pnlVia);
    grupo.pnlVia->show();
    folha.Via.append(grupo);
    // The new group is the last entry of folha.Via, so its index is the size minus one.
    MedicamentosInserirMedicamentoNaReceita(pagina, int(folha.Via.size()) - 1, MedicamentoId,
                                            medicamento, posologia);
}

void TfrmPrescricao::MedicamentosInserirMedicamentoNaReceita(int pagina, int ViaIndex,
                                                             qint64 MedicamentoId,
                                                             const QString& medicamento,
                                                             const QString& posologia) {
    const int p = pagina - 1;
    TPaginaMedicamento& folha = PaginasMedicamentos[p];
    TVia& grupo = folha.Via[ViaIndex];
    TMedicamento linha;
    linha.pnlMedicamento = CriarLinha(TPaginas::Medicamentos, grupo.pnlVia, medicamento, posologia,
                                      linha.btnApagar, linha.edtMedicamento, linha.edtPosologia);
    // The position counts deleted lines too, so a new line never takes the key of a line removed
    // earlier.
    linha.pnlMedicamento->setProperty("posicao", grupo.Medicamentos.size());
    grupo.pnlVia->layout()->addWidget(linha.pnlMedicamento);
    linha.pnlMedicamento->show();
    grupo.Medicamentos.append(linha);

    mRxMedicamentos->append();
    mRxMedicamentos->field("PagViaMedIndex")
        .setValue(Chave(p, ViaIndex, int(grupo.Medicamentos.size()) - 1));
    mRxMedicamentos->field("pagina").setValue(p);
    // The blank line of a new page passes -1 here; its row keeps that id until SalvarLinhaEmBranco
    // stores it.
    mRxMedicamentos->field("id").setValue(MedicamentoId);
    mRxMedicamentos->field("paciente_id").setValue(Paciente.Id);
    mRxMedicamentos->field("prontuario_id").setValue(Prontuario.Id);
    mRxMedicamentos->field("via").setValue(grupo.Via);
    mRxMedicamentos->field("medicamento").setValue(medicamento);
    mRxMedicamentos->field("posologia").setValue(posologia);
    // The row copies the page's date and title as they stand now, so the printed page can read
    // them from its rows.
    mRxMedicamentos->field("data").setValue(DataDaPagina(folha));
    mRxMedicamentos->field("titulo").setValue(folha.edtTitulo->text());
    mRxMedicamentos->post();
    // The group grows to hold the new line.
    MedicamentosAjustarHeightPanelMedicamentos(p, ViaIndex);
}

void TfrmPrescricao::MedicamentosAjustarHeightPanelMedicamentos(int PagIndex, int ViaIndex) {
    const TVia& grupo = PaginasMedicamentos.at(PagIndex).Via.at(ViaIndex);
    // A result of 0 means the group has no lines left; the delete handler frees the group's panel
    // in that case, so it is not touched here.
    if (VerificarSeMedicamentosViaEstaVazia(PaginasMedicamentos, PagIndex, ViaIndex) == 0)
        return;
    // The height is the label plus the maximum height of each line still shown. For example, two
    // lines of 60 give 24 + 60 + 60 = 144.
    int altura = AlturaDoTituloDaVia;
    for (const TMedicamento& linha : grupo.Medicamentos)
        if (!linha.apagado)
            altura += linha.pnlMedicamento->maximumHeight();
    grupo.pnlVia->setFixedHeight(altura);
}

void TfrmPrescricao::OnMedicamentosLinhaExit(QWidget* campo) {
    // Each position is -1 when the field is not inside that kind of container; such a field, or a
    // line with no row under its key, stores nothing.
    const int p = Posicao(campo, "pnlPagina");
    const int g = Posicao(campo, "pnlVia");
    const int m = Posicao(campo, "pnlMedicamento");
    if (p < 0 || g < 0 || m < 0 || !mRxMedicamentos->locate("PagViaMedIndex", Chave(p, g, m)))
        return;
    // The field is told apart by its object name: the medicine box is a line edit, the posology
    // box a memo.
    const bool ehMedicamento = campo->objectName() == "edtMedicamento";
    const QString texto = ehMedicamento ? static_cast<QLineEdit*>(campo)->text()
                                        : static_cast<QPlainTextEdit*>(campo)->toPlainText();
    const qint64 id = mRxMedicamentos->field("id").asInteger();
    // A negative id marks the blank line that is not stored yet. Leaving it empty does nothing;
    // the first text typed into it inserts a row.
    if (id < 0) {
        if (!texto.isEmpty())
            SalvarLinhaEmBranco(p, g, m);
        return;
    }
    // The row as loaded, version included, goes with the new text, so the back end can tell
    // whether it changed since.
    const TLinhaCarregada carregada = LinhaCarregada(*mRxMedicamentos, TabelaDeMedicamentos());
    const TGravacao gravacao =
        ehMedicamento ? SalvarAlteracoesMemoMedicamentoPrescricaoDeMedicamento(carregada, texto)
                      : SalvarAlteracoesMemoPosologiaPrescricaoDeMedicamento(carregada, texto);
    AvisarGravacao(gravacao, "Não foi possível salvar o medicamento.");
    switch (gravacao.resultado) {
    case TResultadoDaGravacao::Gravado:
    case TResultadoDaGravacao::AlteradoEmOutraEstacao:
        // Changed elsewhere: the line takes the stored row, so the next save goes with its
        // version, and the box keeps what was typed.
        MedicamentosTomarLinhaGravada(gravacao.linha());
        return;
    case TResultadoDaGravacao::ApagadoEmOutraEstacao: {
        // Nothing of it is stored again: it leaves the page's lines, its text stays to copy.
        if (mRxMedicamentos->locate("id", id))
            mRxMedicamentos->deleteRow();
        // The boxes become read-only so no further exit sends the line, while its text stays
        // visible to copy.
        if (TMedicamento* linha = MedicamentoNaTela(Chave(p, g, m))) {
            linha->edtMedicamento->setReadOnly(true);
            linha->edtPosologia->setReadOnly(true);
        }
        return;
    }
    case TResultadoDaGravacao::Recusado:
        // The text stays on screen as typed and the line's row as it was.
        return;
    }
}

void TfrmPrescricao::SalvarLinhaEmBranco(int PagIndex, int ViaIndex, int MedIndex) {
    const TPaginaMedicamento& folha = PaginasMedicamentos.at(PagIndex);
    const TVia& grupo = folha.Via.at(ViaIndex);
    const TMedicamento& linha = grupo.Medicamentos.at(MedIndex);
    // The page's date text is parsed first. If it is invalid, a message is shown and nothing is
    // sent; the row keeps id -1, so the next exit with text tries again.
    QDate data;
    try {
        data = TextoParaData(folha.edtData->text());
    } catch (const TEntradaInvalida& e) {
        Dialogs::Message(e.mensagem());
        return;
    }
    const QString titulo = folha.edtTitulo->text();
    const QString medicamento = linha.edtMedicamento->text();
    const QString posologia = linha.edtPosologia->toPlainText();
    // The back end gets the page number one-based (PagIndex + 1), while the key stays zero-based.
    const TGravacao gravacao = SalvarPrescricaoDeMedicamento(
        PagIndex + 1, Paciente.Id, Prontuario.Id, data, titulo, grupo.Via, medicamento, posologia);
    AvisarGravacao(gravacao, "Não foi possível incluir o medicamento.");
    // A failed save, or no row left under the key, leaves the line unstored with id -1.
    if (!gravacao.gravado() ||
        !mRxMedicamentos->locate("PagViaMedIndex", Chave(PagIndex, ViaIndex, MedIndex)))
        return;
    // With the new id and version, later exits update this row instead of inserting another one.
    mRxMedicamentos->field("id").setValue(CapturarIdDaResposta(gravacao.linhas));
    mRxMedicamentos->field("versao").setValue(gravacao.linha().value("versao").toVariant());
    mRxMedicamentos->field("medicamento").setValue(medicamento);
    mRxMedicamentos->field("posologia").setValue(posologia);
    mRxMedicamentos->field("titulo").setValue(titulo);
    mRxMedicamentos->field("data").setValue(data);
    mRxMedicamentos->post();
}

void TfrmPrescricao::OnMedicamentosApagarClick(QWidget* linha) {
    const int p = Posicao(linha, "pnlPagina");
    const int g = Posicao(linha, "pnlVia");
    const int m = linha->property("posicao").toInt();
    QList<TPaginaMedicamento>& paginas = PaginasMedicamentos;
    // Stale positions, or a line already flagged as deleted, are ignored. For example, a second
    // click that reaches the line while it is being freed does nothing.
    if (p < 0 || g < 0 || p >= paginas.size() || g >= paginas.at(p).Via.size() ||
        m >= paginas.at(p).Via.at(g).Medicamentos.size() ||
        paginas.at(p).Via.at(g).Medicamentos.at(m).apagado)
        return;
    const QString nome = paginas.at(p).Via.at(g).Medicamentos.at(m).edtMedicamento->text();
    // A line with no medicine name gets a general question instead of one that names it.
    if (!Dialogs::Question(nome.trimmed().isEmpty() ? QStringLiteral("Deseja apagar esta linha?")
                                                    : "Deseja apagar o medicamento " + nome + "?"))
        return;
    const QString chave = Chave(p, g, m);
    // The blank line of a new page has no stored row to delete, nor has a line deleted elsewhere.
    if (mRxMedicamentos->locate("PagViaMedIndex", chave) &&
        mRxMedicamentos->field("id").asInteger() >= 0) {
        const TGravacao gravacao =
            Apagar_ProntuarioMedicamento(LinhaCarregada(*mRxMedicamentos, TabelaDeMedicamentos()));
        AvisarGravacao(gravacao, FalhaAoApagar);
        // If the row changed elsewhere, it takes the stored version and the line stays, so the
        // user sees the current text and can delete it again.
        if (gravacao.resultado == TResultadoDaGravacao::AlteradoEmOutraEstacao)
            MedicamentosTomarLinhaGravada(gravacao.linha());
        // Deleted elsewhere, the line goes all the same: there is nothing left of it.
        if (gravacao.resultado == TResultadoDaGravacao::AlteradoEmOutraEstacao ||
            gravacao.resultado == TResultadoDaGravacao::Recusado)
            return;
    }
    // This is reached after a deletion, after a deletion elsewhere, or when the line was never
    // stored.
    TVia& grupo = paginas[p].Via[g];
    TMedicamento& medicamento = grupo.Medicamentos[m];
    // Its fields lose the focus as it goes: what they hold goes with the line.
    linha->setProperty("apagando", true);
    medicamento.pnlMedicamento->hide();
    medicamento.pnlMedicamento->deleteLater();
    // The slot stays in the list, flagged as deleted, so later lines keep their positions and
    // keys.
    medicamento = {};
    medicamento.apagado = true;
    // When no lines are left, the group's panel is freed and flagged, but its slot stays so later
    // groups keep their keys.
    if (VerificarSeMedicamentosViaEstaVazia(PaginasMedicamentos, p, g) == 0) {
        grupo.pnlVia->hide();
        grupo.pnlVia->deleteLater();
        grupo.pnlVia = nullptr;
        grupo.lblVia = nullptr;
        grupo.apagado = true;
    }
    // The row under the key goes too; for a line never stored, this removes its -1 row.
    if (mRxMedicamentos->locate("PagViaMedIndex", chave))
        mRxMedicamentos->deleteRow();
    // For a group just emptied, the zero check returns before the freed panel is touched;
    // otherwise the group shrinks by the removed line.
    MedicamentosAjustarHeightPanelMedicamentos(p, g);
}

TMedicamento* TfrmPrescricao::MedicamentoNaTela(const QString& chave) {
    // A missing or non-numeric part reads as 0, so a malformed key can point at position 0 instead
    // of giving null.
    const int p = chave.section('-', 0, 0).toInt();
    const int g = chave.section('-', 1, 1).toInt();
    const int m = chave.section('-', 2, 2).toInt();
    if (p < 0 || p >= PaginasMedicamentos.size() || g < 0 ||
        g >= PaginasMedicamentos.at(p).Via.size() || m < 0 ||
        m >= PaginasMedicamentos.at(p).Via.at(g).Medicamentos.size())
        return nullptr;
    TMedicamento& linha = PaginasMedicamentos[p].Via[g].Medicamentos[m];
    return linha.apagado ? nullptr : &linha;
}

void TfrmPrescricao::MedicamentosTomarLinhaGravada(const QJsonObject& gravada) {
    // The row is found by the id in the reply. An empty reply, or an id with no row here, changes
    // nothing.
    if (gravada.isEmpty() || !mRxMedicamentos->locate("id", JsonInt(gravada, "id")))
        return;
    const QString chave = mRxMedicamentos->field("PagViaMedIndex").asString();
    TMedicamento* linha = MedicamentoNaTela(chave);
    if (gravada.contains("medicamento")) {
        const QString medicamento = JsonText(gravada, "medicamento");
        // The box is replaced only while it still shows the row's former value. For example, a row
        // held "A" and the reply brings "B": a box showing "A" becomes "B", but a box where "C"
        // was typed keeps "C".
        if (linha &&
            linha->edtMedicamento->text() == mRxMedicamentos->field("medicamento").asString())
            linha->edtMedicamento->setText(medicamento);
        mRxMedicamentos->field("medicamento").setValue(medicamento);
    }
    if (gravada.contains("posologia")) {
        const QString posologia = JsonText(gravada, "posologia");
        const QString naTela = linha ? linha->edtPosologia->toPlainText() : QString();
        // An unchanged text is left alone, so the memo and its group are not resized for nothing.
        if (linha && naTela == mRxMedicamentos->field("posologia").asString() &&
            naTela != posologia) {
            linha->edtPosologia->setPlainText(posologia);
            AjustarAlturaDoMemo(linha->edtPosologia, QChar(), {});
            // The line's height becomes 38 plus the memo's new maximum height plus 4. For example,
            // a memo of 50 gives 92; the group is then summed again.
            linha->pnlMedicamento->setFixedHeight(38 + linha->edtPosologia->maximumHeight() + 4);
            // The page and group positions come from the row's key.
            MedicamentosAjustarHeightPanelMedicamentos(chave.section('-', 0, 0).toInt(),
                                                       chave.section('-', 1, 1).toInt());
        }
        mRxMedicamentos->field("posologia").setValue(posologia);
    }
    if (gravada.contains("titulo"))
        mRxMedicamentos->field("titulo").setValue(JsonText(gravada, "titulo"));
    if (gravada.contains("data"))
        mRxMedicamentos->field("data").setValue(
            memtable::fromJson(gravada.value("data"), TFieldType::Date));
    // The version is taken even when no other field came back, so the next save goes with the
    // stored version.
    mRxMedicamentos->field("versao").setValue(gravada.value("versao").toVariant());
    mRxMedicamentos->post();
}

void TfrmPrescricao::MedicamentosTomarLinhasGravadas(const TGravacao& gravacao) {
    for (const QJsonValue linha : gravacao.linhas)
        MedicamentosTomarLinhaGravada(linha.toObject());
}

QList<qint64> TfrmPrescricao::IdsDaPagina(int posicao) const {
    QList<qint64> ids;
    for (int i = 0; i < mRxMedicamentos->recordCount(); ++i) {
        const TRecordView linha = mRxMedicamentos->record(i);
        // Only positive ids are listed, so the blank line's -1 row is left out.
        if (linha.asInteger("pagina") == posicao && linha.asInteger("id") > 0)
            ids << linha.asInteger("id");
    }
    return ids;
}
