-- The exam bucket's policies asked whether the caller is an active user once for every object
-- row they looked at: a listing of the bucket's root among tens of thousands of objects took
-- seconds. Written as a sub-select, as the clinic tables' policies are, the answer is taken once
-- per statement.
drop policy if exists exames_read on storage.objects;
drop policy if exists exames_insert on storage.objects;
drop policy if exists exames_delete on storage.objects;
create policy exames_read on storage.objects for select to authenticated
    using (bucket_id = 'exames' and (select public.is_active_user()));
create policy exames_insert on storage.objects for insert to authenticated
    with check (bucket_id = 'exames' and (select public.is_active_user()));
create policy exames_delete on storage.objects for delete to authenticated
    using (bucket_id = 'exames' and (select public.is_active_user()));
