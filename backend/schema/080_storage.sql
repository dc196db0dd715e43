-- Exam files live in the private bucket "exames"; every active user with a role may store,
-- fetch and remove them. Uploads never replace a file, so there is no update policy.
insert into storage.buckets (id, name, public) values ('exames', 'exames', false)
on conflict (id) do nothing;

drop policy if exists exames_read on storage.objects;
drop policy if exists exames_insert on storage.objects;
drop policy if exists exames_delete on storage.objects;
create policy exames_read on storage.objects for select to authenticated
    using (bucket_id = 'exames' and public.is_active_user());
create policy exames_insert on storage.objects for insert to authenticated
    with check (bucket_id = 'exames' and public.is_active_user());
create policy exames_delete on storage.objects for delete to authenticated
    using (bucket_id = 'exames' and public.is_active_user());
