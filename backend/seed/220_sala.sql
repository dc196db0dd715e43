-- The surgical-room sheets of today's phacoemulsifications: lens, viscoelastic as a fraction of
-- its syringe, anaesthetic drops and, on the first, the controlled sedative, each taken out of
-- its batch; the trypan blue is recorded without a batch, still to be taken out of stock. The
-- billed surgery has its operative description. The exits come after the batches, so the
-- balances go down by them.
set client_encoding = 'UTF8';
begin;
create temporary table materiais_demo (
    paciente text, produto text, lote text, quantidade numeric, pacotes integer
) on commit drop;
insert into materiais_demo values
    ('Irene Gomes', 'Lente intraocular dobrável +21,0 D', 'LIO21-2301', 1, 1),
    ('Irene Gomes', 'Viscoelástico hialuronato de sódio 1%', 'VIS-1044', 0.6, 1),
    ('Irene Gomes', 'Colírio anestésico proximetacaína 0,5%', 'PRX-5521', 2, 1),
    ('Irene Gomes', 'Midazolam 5 mg/ml', 'MDZ-4410', 3, 1),
    ('Irene Gomes', 'Azul de tripano 0,06%', null, 0.5, 0),
    ('Antônio Ferreira dos Santos', 'Lente intraocular dobrável +22,5 D', 'LIO22-2288', 1, 1),
    ('Antônio Ferreira dos Santos', 'Viscoelástico hialuronato de sódio 1%', 'VIS-1044', 0.8, 1),
    ('Antônio Ferreira dos Santos', 'Colírio anestésico proximetacaína 0,5%', 'PRX-5521', 2, 1);

insert into public.cirurgia_produtos
    (cirurgia_id, produto_id, produto_estoque_id, descricao, conteudo_apresentacao, lote,
     data_validade, quantidade, preco_custo, custo_na_cirurgia)
select c.id, p.id, e.id, p.descricao, p.conteudo_apresentacao, e.lote, e.data_validade,
       m.quantidade, coalesce(e.preco_medio, 0),
       round(m.quantidade * coalesce(e.preco_medio, 0) / p.conteudo, 2)
from materiais_demo m
join public.cirurgias c on c.paciente_nome = m.paciente and c.data = current_date
join public.produtos p on p.descricao = m.produto
left join public.produtos_estoque e on e.produto_id = p.id and e.lote = m.lote;

insert into public.produtos_saida
    (produto_id, cirurgia_id, cirurgia_produto_id, data, descricao, lote, produto_estoque_id,
     quantidade, preco_custo, data_validade, tipo_de_saida, codigo_barras)
select cp.produto_id, cp.cirurgia_id, cp.id, c.data, cp.descricao, cp.lote,
       cp.produto_estoque_id, m.pacotes, cp.preco_custo, cp.data_validade, 'Uso em cirurgia', ''
from public.cirurgia_produtos cp
join public.cirurgias c on c.id = cp.cirurgia_id
join materiais_demo m on m.paciente = c.paciente_nome and m.produto = cp.descricao
where m.pacotes > 0;

insert into public.cirurgia_dados (cirurgia_id, descricao_cirurgica, op_complicacao)
select c.id,
       'Assepsia e antissepsia. Anestesia local. Blefarostato.' || E'\n' ||
       'Incisão tarsoconjuntival vertical, curetagem do conteúdo do calázio e cauterização.' ||
       E'\n' || 'Pomada de antibiótico e curativo oclusivo. Sem intercorrências.',
       false
from public.cirurgias c
where c.situacao = 'Faturado';
commit;
