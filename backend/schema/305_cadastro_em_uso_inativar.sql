-- The refusal of a register row still in use now offers the way out, as the desk's own
-- warning for a delete refused does: deactivate the row instead.
create or replace function public.cadastro_em_uso() returns trigger
language plpgsql
security definer
set search_path = ''
as $$
declare
    em_uso boolean;
begin
    -- The arguments: the table that names the register and its column.
    execute format('select exists (select 1 from public.%I where %I = $1)', tg_argv[0], tg_argv[1])
        into em_uso using old.descricao;
    if em_uso then
        raise exception 'Não é possível apagar o registro porque há dados associados a ele. '
                        'Veja se existe a opção para inativá-lo.'
            using errcode = 'PT409';
    end if;
    return old;
end
$$;
