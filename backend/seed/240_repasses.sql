-- Demo rows of the payout statement and the refunds: this month, the second doctor operates
-- too; each doctor gets a payout out of the other's surgery; the first doctor's cataract
-- surgery has payments, a lens inside the package and an extra viscoelastic of 2.5 syringes;
-- five refunds (one paid, one today, one on the 1st of next month, one of the second doctor).
set client_encoding = 'UTF8';
begin;

insert into public.cirurgias
    (paciente_id, paciente_nome, telefone_celular, horario, sala, duracao, profissional,
     plano_de_saude, cirurgia, lateralidade, situacao)
select p.id, p.nome, p.telefone_celular, current_date + time '16:00', 'ARCO', 45,
       (select id from public.users where email = 'medica@clinica.local'),
       'Vida Plena Saúde-Tabela 2026', 'Pterígio', 'OD', 'Em aberto'
from public.pacientes p
where p.nome = 'Luíza Helena Guimarães';

insert into public.cirurgia_taxas
    (cirurgia_id, tipo_cirurgia_taxa_id, descricao, data, valor, cobrar_taxa, taxa_paga)
select c.id, t.id, t.descricao, c.data, t.valor, true, false
from public.cirurgias c
join public.tipo_cirurgia_taxas t on t.descricao = c.cirurgia
where c.paciente_nome = 'Luíza Helena Guimarães';

-- Payouts across: the second doctor assists the first one's cataract surgery, and the first
-- doctor the second one's pterygium.
insert into public.cirurgia_repasse (cirurgia_id, user_id, valor, repasse_pago, data, observacoes)
select c.id, (select id from public.users where email = 'medica@clinica.local'), 250.00, false,
       c.data, 'Auxiliar'
from public.cirurgias c
where c.paciente_nome = 'Irene Gomes' and c.data = current_date;
insert into public.cirurgia_repasse (cirurgia_id, user_id, valor, repasse_pago, data, observacoes)
select c.id, (select id from public.users where email = 'medico@clinica.local'), 180.00, false,
       c.data, 'Auxiliar'
from public.cirurgias c
where c.paciente_nome = 'Luíza Helena Guimarães';

-- Two instalments of the cataract surgery (one confirmed) and one of the pterygium, with the
-- rates of their payment type.
insert into public.cirurgia_pagamento
    (cirurgia_id, cirurgia_autorizacoes_id, tipo_pagamento, data_pagamento, valor, deducao, conta,
     imposto_percentual, taxa01_percentual, taxa02_valor, taxa03_valor, pagamento_confirmado)
select c.id, a.id, x.tipo, current_date, x.valor, x.deducao, 'Banco do Brasil - conta movimento',
       x.imposto, x.taxa, x.fixa, 0, x.confirmado
from (values ('Irene Gomes', 'Cartão de crédito', 2500.00, 200.00, 6.00, 2.50, 1.50, true),
             ('Irene Gomes', 'Pix', 1500.00, 0.00, 6.00, 0.00, 0.00, false),
             ('Luíza Helena Guimarães', 'Pix', 800.00, 0.00, 6.00, 0.00, 0.00, true))
         as x (paciente, tipo, valor, deducao, imposto, taxa, fixa, confirmado)
join public.cirurgias c on c.paciente_nome = x.paciente and c.data = current_date
left join lateral (select id from public.cirurgia_autorizacoes
                   where cirurgia_id = c.id order by id limit 1) a on true;

insert into public.cirurgia_produtos
    (cirurgia_id, produto_id, descricao, conteudo_apresentacao, lote, quantidade,
     valor_por_unidade, quantidade_gasta, valor_venda, incluido_pacote, produto_pago)
select c.id, p.id, p.descricao, p.conteudo_apresentacao, m.lote, m.quantidade, m.unidade,
       m.gasta, m.venda, m.pacote, false
from (values ('Lente intraocular dobrável +21,0 D', 'LIO21-2301', 1.00, 350.00, 1.00, 350.00, true),
             ('Viscoelástico hialuronato de sódio 1%', 'VIS-1044', 3.00, 90.00, 2.50, 225.00, false))
         as m (produto, lote, quantidade, unidade, gasta, venda, pacote)
join public.produtos p on p.descricao = m.produto
join public.cirurgias c on c.paciente_nome = 'Irene Gomes' and c.data = current_date;

insert into public.reembolsos (data, descricao, profissional, valor, pago)
select x.data, x.descricao, u.id, x.valor, x.pago
from (values (date_trunc('month', current_date)::date, 'medico@clinica.local', 'Congresso de catarata', 1200.00, true),
             (current_date, 'medico@clinica.local', 'Táxi até o hospital', 85.50, false),
             (current_date - 1, 'medico@clinica.local', 'Estacionamento', 32.00, false),
             ((date_trunc('month', current_date) + interval '1 month')::date, 'medico@clinica.local',
              'Curso de capacitação', 450.00, false),
             (current_date, 'medica@clinica.local', 'Táxi até o hospital', 64.90, false))
         as x (data, email, descricao, valor, pago)
join public.users u on u.email = x.email;

commit;
