-- Who may read and write what. Every table has row-level security; "anon" (a request without a
-- signed-in user) gets nothing. A signed-in user reaches clinic data while active and holding at
-- least one role; a new sign-up has none until an Admin grants one. Each user always reads its
-- own users row and roles, users are changed and roles granted only by an Admin, and templates
-- are read by their owner.

revoke all on all tables in schema public from anon;
revoke all on all sequences in schema public from anon;
revoke all on all functions in schema public from anon, public;
grant execute on all functions in schema public to authenticated;

grant select, insert, update, delete on all tables in schema public to authenticated;
grant usage on all sequences in schema public to authenticated;

-- Clinic tables: every active user with a role may use every window.
do $$
declare
    t text;
begin
    for t in
        select c.relname from pg_class c join pg_namespace n on n.oid = c.relnamespace
        where n.nspname = 'public' and c.relkind = 'r'
    loop
        execute format('alter table public.%I enable row level security', t);
        if t not in ('users', 'user_roles')
           and t not in ('template_medicamentos', 'template_exames', 'template_atestados', 'template_laudos') then
            execute format('drop policy if exists clinic_staff on public.%I', t);
            -- The check in a sub-select is run once per statement, not once per row.
            execute format('create policy clinic_staff on public.%I to authenticated '
                           'using ((select public.is_active_user())) '
                           'with check ((select public.is_active_user()))', t);
        end if;
    end loop;
end
$$;

-- users: rows come only from the sign-up trigger and go with their account.
revoke insert, delete on public.users from authenticated;
create policy users_read on public.users for select to authenticated
    using (id = auth.uid() or public.is_active_user());
create policy users_admin_update on public.users for update to authenticated
    using (public.has_role('Admin')) with check (public.has_role('Admin'));

revoke update on public.user_roles from authenticated;
create policy user_roles_read on public.user_roles for select to authenticated
    using (user_id = auth.uid() or public.is_active_user());
create policy user_roles_admin_grant on public.user_roles for insert to authenticated
    with check (public.has_role('Admin'));
create policy user_roles_admin_withdraw on public.user_roles for delete to authenticated
    using (public.has_role('Admin'));

-- Templates belong to one professional; they are kept by an Admin.
do $$
declare
    t text;
begin
    foreach t in array array['template_medicamentos', 'template_exames', 'template_atestados',
                             'template_laudos'] loop
        execute format('create policy owner_reads on public.%I for select to authenticated '
                       'using (user_id = auth.uid() and public.is_active_user())', t);
        execute format('create policy admin_inserts on public.%I for insert to authenticated '
                       'with check (public.has_role(''Admin''))', t);
        execute format('create policy admin_updates on public.%I for update to authenticated '
                       'using (public.has_role(''Admin'')) with check (public.has_role(''Admin''))', t);
        execute format('create policy admin_deletes on public.%I for delete to authenticated '
                       'using (public.has_role(''Admin''))', t);
    end loop;
end
$$;
