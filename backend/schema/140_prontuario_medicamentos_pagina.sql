-- Every medicine line stands on a page, the first one being 1: the prescription window rebuilds
-- a consultation's pages from these numbers. Lines stored without one go to the first page.
update public.prontuario_medicamentos set pagina = 1 where pagina is null or pagina < 1;

alter table public.prontuario_medicamentos alter column pagina set not null;

-- A trigger rather than a check: a refused value answers 409, as every rule a request can break.
create function public.pagina_valida() returns trigger
language plpgsql
set search_path = ''
as $$
begin
    if new.pagina < 1 then
        raise exception 'A página de um medicamento começa em 1.' using errcode = 'PT409';
    end if;
    return new;
end
$$;

create trigger pagina_valida before insert or update of pagina on public.prontuario_medicamentos
    for each row execute function public.pagina_valida();
