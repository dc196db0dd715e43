-- Demo surgeries (today in every room and into the evening, the coming days and one already
-- billed) and stock batches: one expired, one expiring today, one tomorrow and others inside
-- their warning period.
set client_encoding = 'UTF8';
begin;

create temporary table cirurgias_demo (
    paciente text, dia integer, hora time, sala text, duracao integer, cirurgia text,
    lateralidade text, material text, situacao text
) on commit drop;
insert into cirurgias_demo values
    ('Irene Gomes', 0, '07:00', 'Sala 1', 60, 'Facoemulsificação', 'OE', 'LIO dobrável +21,0 D', 'Em aberto'),
    ('Benedita Lúcia Moraes', 0, '09:00', 'Sala 2', 45, 'Pterígio', 'OD', null, 'Em aberto'),
    ('Antônio Ferreira dos Santos', 0, '10:30', 'Sala 1', 60, 'Facoemulsificação', 'OD',
     'LIO dobrável +22,5 D', 'Em aberto'),
    ('Raimundo Nonato Sousa', 0, '13:00', 'ARCO', 30, 'Calázio', 'OD', null, 'Em aberto'),
    ('Márcia Regina Pereira', 0, '21:30', 'Sala 2', 45, 'Pterígio', 'OE', null, 'Em aberto'),
    ('Francisca das Graças Oliveira', 3, '07:30', 'Sala 1', 60, 'Facoemulsificação', 'OD',
     'LIO dobrável +21,0 D', 'Em aberto'),
    ('Sebastião Rodrigues', -20, '14:00', 'ARCO', 30, 'Calázio', 'OE', null, 'Faturado');

insert into public.cirurgias
    (paciente_id, paciente_nome, telefone_celular, horario, sala, duracao, profissional,
     plano_de_saude, cirurgia, material, lateralidade, situacao)
select p.id, p.nome, p.telefone_celular, (current_date + x.dia) + x.hora, x.sala, x.duracao,
       (select id from public.users where email = 'medico@clinica.local'),
       'Vida Plena Saúde-Tabela 2026', x.cirurgia, x.material, x.lateralidade, x.situacao
from cirurgias_demo x
join public.pacientes p on p.nome = x.paciente
order by x.dia, x.hora;

-- The billed surgery's fee has been paid out: the surgery dialog shows it locked.
insert into public.cirurgia_taxas
    (cirurgia_id, tipo_cirurgia_taxa_id, descricao, data, valor, cobrar_taxa, taxa_paga)
select c.id, t.id, t.descricao, c.data, t.valor, true, c.situacao = 'Faturado'
from public.cirurgias c
join public.tipo_cirurgia_taxas t on t.descricao = c.cirurgia;

insert into public.cirurgia_autorizacoes
    (cirurgia_id, plano_de_saude_id, plano_de_saude_nome, plano_de_saude_tabela_id, descricao,
     tipo_procedimento, codigo_tuss, fator, quantidade, quantidade_autorizada, valor, faturar_guia,
     faturamento_situacao)
select c.id, ps.id, ps.nome || '-' || pt.descricao, pt.id, pr.descricao, pr.tipo_procedimento,
       pr.codigo_tuss, pr.fator, 1, 1, pr.valor, pr.faturar_guia,
       case when c.situacao = 'Faturado' then 'Faturado' else 'Em aberto' end
from public.cirurgias c
join public.plano_de_saude_tabelas pt on true
join public.plano_de_saude ps on ps.id = pt.plano_de_saude_id
  and ps.nome || '-' || pt.descricao = c.plano_de_saude
join public.plano_de_saude_procedimentos pr on pr.plano_de_saude_tabela_id = pt.id
  and pr.descricao = case c.cirurgia when 'Facoemulsificação' then 'Facoemulsificação com implante de lente intraocular'
                                     when 'Pterígio' then 'Exérese de pterígio'
                                     else 'Consulta oftalmológica' end;

insert into public.cirurgia_repasse (cirurgia_id, user_id, valor, repasse_pago, data, observacoes)
select c.id, c.profissional, 900.00, c.situacao = 'Faturado', c.data, null
from public.cirurgias c
where c.cirurgia = 'Facoemulsificação' or c.situacao = 'Faturado';

-- The billed surgery was paid by the plan: its procedure has a payment, so neither can be
-- deleted.
insert into public.cirurgia_pagamento
    (cirurgia_id, cirurgia_autorizacoes_id, tipo_pagamento, data_pagamento, valor, conta,
     pagamento_confirmado)
select c.id, a.id, 'Convênio', c.data + 10, a.valor, 'Banco do Brasil - conta movimento', true
from public.cirurgias c
join public.cirurgia_autorizacoes a on a.cirurgia_id = c.id
where c.situacao = 'Faturado';

insert into public.produtos_fabricantes (razao_social, cnpj, telefone01, email) values
    ('Óptica Cirúrgica Indústria Ltda.', '12.345.678/0001-90', '(11) 4002-1000', 'vendas@opticacirurgica.com.br'),
    ('Farmacêutica São Lucas S.A.', '98.765.432/0001-10', '(19) 3232-4545', null);

insert into public.fornecedores (razao_social, cnpj, telefone01, email) values
    ('Distribuidora Médica Paulista Ltda.', '11.222.333/0001-44', '(11) 3456-7890', 'pedidos@dmpaulista.com.br');

insert into public.produtos
    (descricao, codigo_barras, forma_farmaceutica, conteudo_apresentacao, conteudo, qdade_minima,
     aviso_vencimento, tipo_produto, med_controlado) values
    ('Lente intraocular dobrável +21,0 D', '7890000000011', 'unidade(s)', 'unidade(s)', 1, 2, 60, 'Material', false),
    ('Lente intraocular dobrável +22,5 D', '7890000000028', 'unidade(s)', 'unidade(s)', 1, 2, 60, 'Material', false),
    ('Viscoelástico hialuronato de sódio 1%', '7890000000035', 'unidade(s)', 'ml', 1, 5, 30, 'Material', false),
    ('Colírio anestésico proximetacaína 0,5%', '7890000000042', 'frasco(s)', 'ml', 15, 3, 30, 'Medicamento', false),
    ('Azul de tripano 0,06%', '7890000000059', 'frasco(s)', 'ml', 1, 2, 45, 'Medicamento', false),
    ('Fio de nylon 10-0', '7890000000066', 'caixa(s)', 'unidade(s)', 12, 1, 90, 'Material', false),
    ('Midazolam 5 mg/ml', '7890000000073', 'ampola(s)', 'ml', 3, 5, 30, 'Medicamento', true);

-- Entries with their batches: expiry dates relative to today so the warning list always has
-- something (one expired, some inside the product's warning days, the rest far off).
create temporary table entradas_demo (
    produto text, lote text, dias_atras integer, quantidade integer, preco_compra numeric, validade integer
) on commit drop;
insert into entradas_demo values
    ('Lente intraocular dobrável +21,0 D', 'LIO21-2301', 120, 6, 2100.00, 400),
    ('Lente intraocular dobrável +22,5 D', 'LIO22-2288', 90, 4, 1400.00, 45),
    ('Viscoelástico hialuronato de sódio 1%', 'VIS-0917', 150, 10, 850.00, -5),
    ('Viscoelástico hialuronato de sódio 1%', 'VIS-1044', 20, 10, 900.00, 300),
    ('Colírio anestésico proximetacaína 0,5%', 'PRX-5521', 60, 6, 129.00, 20),
    ('Colírio anestésico proximetacaína 0,5%', 'PRX-5390', 80, 3, 64.50, 0),
    ('Azul de tripano 0,06%', 'AZT-0287', 75, 2, 190.00, 1),
    ('Azul de tripano 0,06%', 'AZT-0312', 45, 5, 475.00, 200),
    ('Fio de nylon 10-0', 'NY10-777', 200, 2, 640.00, 700),
    ('Midazolam 5 mg/ml', 'MDZ-4410', 30, 20, 96.00, 25);

insert into public.produtos_entrada
    (produto_id, fabricante_id, data, descricao, lote, forma_farmaceutica, conteudo_apresentacao,
     nf_numero, nf_serie, codigo_barras, quantidade, preco_compra, conteudo, data_fabricacao, data_validade)
select p.id, f.id, current_date - e.dias_atras, p.descricao, e.lote, p.forma_farmaceutica,
       p.conteudo_apresentacao, (40000 + row_number() over (order by e.dias_atras desc))::text, '1',
       p.codigo_barras, e.quantidade, e.preco_compra, p.conteudo,
       current_date - e.dias_atras - 90, current_date + e.validade
from entradas_demo e
join public.produtos p on p.descricao = e.produto
join public.produtos_fabricantes f
  on f.razao_social = case when p.tipo_produto = 'Material' then 'Óptica Cirúrgica Indústria Ltda.'
                           else 'Farmacêutica São Lucas S.A.' end
order by e.dias_atras desc;

-- The standard materials of two surgery types, as the surgical-room sheet starts from them.
insert into public.tipo_cirurgia_produtos (produto_id, tipo_cirurgia_taxas_id, quantidade)
select p.id, t.id, m.quantidade
from (values ('Facoemulsificação', 'Lente intraocular dobrável +21,0 D', 1.00),
             ('Facoemulsificação', 'Viscoelástico hialuronato de sódio 1%', 1.00),
             ('Facoemulsificação', 'Azul de tripano 0,06%', 0.50),
             ('Facoemulsificação', 'Colírio anestésico proximetacaína 0,5%', 2.00),
             ('Pterígio', 'Fio de nylon 10-0', 1.00),
             ('Pterígio', 'Colírio anestésico proximetacaína 0,5%', 1.00)) as m (tipo, produto, quantidade)
join public.tipo_cirurgia_taxas t on t.descricao = m.tipo
join public.produtos p on p.descricao = m.produto;

commit;
