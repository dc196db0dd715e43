-- Every row that windows at several stations save carries a version raised by each change: a
-- save names the version it loaded and changes no row when another station changed or deleted
-- the row in between, so that the second save never wins without a word. The patients and the
-- price tables keep their updated_at for the local copy, but it is read to the second and two
-- saves within one second would share it; they get a version too.
do $$
declare
    t text;
begin
    foreach t in array array[
        'cirurgia_pagamento', 'cirurgia_repasse', 'cirurgia_taxas', 'cirurgia_produtos',
        'reembolsos', 'cirurgia_autorizacoes', 'extrato', 'cirurgia_dados',
        'tipo_cirurgia_produtos', 'tipo_pagamento', 'contas_recebimento', 'tipo_cirurgia_taxas',
        'extrato_local_da_despesa', 'extrato_plano_de_contas', 'produtos_fabricantes',
        'fornecedores', 'exames', 'users', 'prontuario_medicamentos', 'prontuario_atestados',
        'prontuario_laudos', 'pacientes', 'plano_de_saude', 'plano_de_saude_tabelas',
        'plano_de_saude_procedimentos'] loop
        execute format('alter table public.%I add column versao integer not null default 0', t);
        execute format('create trigger %I before update on public.%I '
                       'for each row execute function public.nova_versao()',
                       t || '_nova_versao', t);
    end loop;
end
$$;
