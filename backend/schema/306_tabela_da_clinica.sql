-- A table of the clinic made by a later migration is set up as every other, by one call after
-- its "create table", so that no part is forgotten:
--     select public.tabela_da_clinica('nova_tabela');
-- The signed-in role reads and writes it and anon reaches nothing (a hosted project's default
-- privileges grant new tables to anon too); row security opens it to the active staff with a
-- role (policy clinic_staff); its rows carry a version that each change raises (`versao`, kept
-- by nova_versao), so that a save of a row another desk changed meanwhile changes nothing; its
-- numbers refuse "NaN" and the infinities (numeros_finitos), columns added later included.
-- Rules of its own (negatives, blank names, locks) go in the table's own migration.
create function public.tabela_da_clinica(nome text) returns void
language plpgsql
set search_path = ''
as $$
declare
    tabela regclass := pg_catalog.format('public.%I', nome)::regclass;
    sequencia text;
begin
    execute pg_catalog.format('revoke all on %s from anon', tabela);
    execute pg_catalog.format('grant select, insert, update, delete on %s to authenticated',
                              tabela);
    for sequencia in
        select pg_catalog.pg_get_serial_sequence(tabela::text, a.attname)
          from pg_catalog.pg_attribute a
         where a.attrelid = tabela and a.attnum > 0 and not a.attisdropped
    loop
        if sequencia is not null then
            execute pg_catalog.format('revoke all on sequence %s from anon', sequencia);
            execute pg_catalog.format('grant usage on sequence %s to authenticated', sequencia);
        end if;
    end loop;

    execute pg_catalog.format('alter table %s enable row level security', tabela);
    -- The check in a sub-select is run once per statement, not once per row.
    execute pg_catalog.format('create policy clinic_staff on %s to authenticated '
                              'using ((select public.is_active_user())) '
                              'with check ((select public.is_active_user()))', tabela);

    execute pg_catalog.format('alter table %s add column if not exists versao integer not null '
                              'default 0', tabela);
    execute pg_catalog.format('create trigger %I before update on %s '
                              'for each row execute function public.nova_versao()',
                              nome || '_nova_versao', tabela);
    execute pg_catalog.format('create trigger numeros_finitos before insert or update on %s '
                              'for each row execute function public.numeros_finitos()', tabela);
end
$$;
-- Run by the schema's owner in a migration, never by a client.
revoke all on function public.tabela_da_clinica(text) from public, anon, authenticated;
